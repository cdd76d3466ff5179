/*
 * Builds the online-search page as a two-page stack: a notice with a turning spinner, then a
 * scroll list for result rows. The constructor starts the shared search thread and enables it.
 * InitWidget drives the spinner from a 25 ms timer. The thread is one static object shared by
 * every page, so starting it is guarded by isRunning.
 */
#include "onlinesearchpage.h"

#include "threadforsearchonline.h"

#include <QCloseEvent>
#include <QDebug>
#include "toolWidget/widgetsheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QTransform>
#include <QVBoxLayout>

// Made before main runs and never freed: pages come and go, the thread object stays.
ThreadForSearchOnline *OnlineSearchPage::m_thread = new ThreadForSearchOnline(nullptr);

namespace {
constexpr int kSpinnerSize = 50;
constexpr int kSpinnerStepMs = 25;
constexpr double kSpinnerStepDegrees = 9;
} // namespace

OnlineSearchPage::OnlineSearchPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("OnlineSearchPage");
    setWindowTitle("Velkor");
    resize(763, 540);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName("stackedWidget");
    outer->addWidget(m_stack);

    auto *page = new QWidget(m_stack);
    page->setObjectName("page");
    auto *column = new QVBoxLayout(page);
    column->addStretch();
    m_notice = new QLabel(tr("请确保设备已加入局域网中，且与客户端所在PC在同一网段"), page);
    m_notice->setObjectName("onlineSearchPageNotice");
    m_notice->setMaximumHeight(50);
    m_notice->setAlignment(Qt::AlignCenter);
    column->addWidget(m_notice);
    column->addStretch();
    m_spinner = new QLabel(page);
    m_spinner->setObjectName("waitSearch");
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    column->addStretch();
    m_stack->addWidget(page);

    auto *page2 = new QWidget(m_stack);
    page2->setObjectName("page_2");
    auto *listLayout = new QVBoxLayout(page2);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(page2);
    m_scroll->setObjectName("scrollArea");
    m_scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName("cameraItemAddScroll");
    m_resultLayout = new QVBoxLayout(content);
    m_resultLayout->setObjectName("cameraItemScrollLayout");
    // With this stretch in place, rows inserted before it stay packed at the top of the list.
    m_resultLayout->addStretch();
    m_scroll->setWidget(content);
    listLayout->addWidget(m_scroll);
    m_stack->addWidget(page2);

    setStyleSheet(velkor::joinStyleSheets({"./qss/OnlineSearchPage.qss"}));

    InitWidget();
    // The thread outlives pages, so a later page finds it running and only re-enables it.
    if (!m_thread->isRunning())
        m_thread->start();
    m_thread->set_run_enable(1);
    // Index 0 is the notice-and-spinner page; the list at index 1 is not selected in this code.
    m_stack->setCurrentIndex(0);
}

OnlineSearchPage::~OnlineSearchPage()
{
    qDebug() << "onlinesearchpage_delete";
}

void OnlineSearchPage::InitWidget()
{
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The picture is scaled once to 50 by 50. Each step rotates this copy rather than the last
    // rotated result, so quality does not build up losses.
    m_picture = QPixmap(":/image/loading.png")
                    .scaled(kSpinnerSize, kSpinnerSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_spinner->setFixedSize(kSpinnerSize, kSpinnerSize);
    m_spinner->setAlignment(Qt::AlignCenter);
    m_spinner->setPixmap(m_picture);
    m_timer = new QTimer(this);
    m_timer->setInterval(kSpinnerStepMs);
    connect(m_timer, &QTimer::timeout, this, &OnlineSearchPage::rotateSpinner);
    m_timer->start();
}

void OnlineSearchPage::rotateSpinner()
{
    // The angle is never wrapped: after 40 steps, one second at 25 ms, it reads 360 and keeps
    // growing.
    m_angle += kSpinnerStepDegrees;
    // At most angles the rotated pixmap is larger than 50 by 50, about 71 wide at 45 degrees; the
    // label's fixed size and centring keep it in place.
    m_spinner->setPixmap(m_picture.transformed(QTransform().rotate(m_angle), Qt::FastTransformation));
    m_spinner->repaint();
}

void OnlineSearchPage::RefreshDeviceList()
{
}

void OnlineSearchPage::closeEvent(QCloseEvent *event)
{
    // windowClose is sent before the base handling, while the page is still fully intact.
    emit windowClose();
    QWidget::closeEvent(event);
}
