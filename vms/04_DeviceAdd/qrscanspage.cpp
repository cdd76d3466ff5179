/*
 * Sets up the QR guide: it builds the five-page stack, applies the style sheet and starts the
 * first page's animation. It then chains each button so the page at index n shows index n+1.
 */
#include "qrscanspage.h"

#include "toolWidget/widgetsheets.h"

#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

QrScansPage::QrScansPage(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    setStyleSheet(velkor::joinStyleSheets({"./qss/QrScansPage.qss"}));
    // buildForm leaves index 2 current; this resets the guide to its first page.
    m_stack->setCurrentIndex(0);
    page1InitWidget();
    bindNext(m_page2Ok, 2);
    bindNext(m_page3Ok, 3);
    bindNext(m_page4Ok, 4);
}

QrScansPage::~QrScansPage() = default;

void QrScansPage::bindNext(QPushButton *button, int index)
{
    connect(button, &QPushButton::clicked, this, [this, index] { m_stack->setCurrentIndex(index); });
}

void QrScansPage::page1InitWidget()
{
    m_movie = new QMovie(":/image/qr_scans_step0.gif", QByteArray(), this);
    m_movie->setScaledSize(m_page1Gif->size());
    m_page1Gif->setMovie(m_movie);
    m_movie->start();
    // Speed 200 plays the animation at twice its normal rate.
    m_movie->setSpeed(200);
    bindNext(m_page1Ok, 1);
}

void QrScansPage::page2InitWidget()
{
    bindNext(m_page2Ok, 2);
}

void QrScansPage::page3InitWidget()
{
    bindNext(m_page3Ok, 3);
}

void QrScansPage::page4InitWidget()
{
    bindNext(m_page4Ok, 4);
}

void QrScansPage::page5InitWidget()
{
}
