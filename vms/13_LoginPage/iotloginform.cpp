/*
 * Builds the login window's widget tree: a stacked widget holding a password page and a QR page.
 * Each page has a fixed 500x514 background that parents its absolutely placed children. Small
 * helpers create a named, positioned widget, a page background, a flat icon button and a styled
 * check box. setupUi creates everything, then calls retranslateUi, which needs every pointer
 * filled, then shows page 0.
 */
#include "iotloginform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Creates a child of parent with the given Latin-1 object name and absolute geometry; most widgets
// of the form are made this way.
template <typename T>
T *make(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    T *w_ = new T(parent);
    w_->setObjectName(QString::fromLatin1(name));
    w_->setGeometry(x, y, w, h);
    return w_;
}

// Gives the page a zero-margin, zero-spacing vertical layout and stores it through the out-pointer
// into the form's field. It then fills the layout with one fixed-size background widget, which it
// returns as the parent for the page's content.
QWidget *pageBackground(QWidget *page, const char *pageLayout, QVBoxLayout **layout, const char *name)
{
    *layout = new QVBoxLayout(page);
    (*layout)->setObjectName(QString::fromLatin1(pageLayout));
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(0);
    auto *bg = new QWidget(page);
    bg->setObjectName(QString::fromLatin1(name));
    bg->setFixedSize(500, 514);
    (*layout)->addWidget(bg);
    return bg;
}

// A flat 100x100 icon button placed at the background's top-left corner; the icon is drawn at the
// full button size.
QPushButton *switchButton(QWidget *parent, const char *name, const char *icon)
{
    auto *b = make<QPushButton>(parent, name, 0, 0, 100, 100);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(QIcon(QString::fromLatin1(icon)));
    b->setIconSize(QSize(100, 100));
    return b;
}

// No geometry is set here: page 0 places its box with setGeometry, page 1 through a layout.
QCheckBox *autoLoginBox(QWidget *parent, const char *name)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setCursor(Qt::PointingHandCursor);
    box->setStyleSheet(QStringLiteral("color:#DDDDDD"));
    return box;
}

} // namespace

namespace Ui {

void IOTLogin::setupUi(QWidget *w)
{
    if (w->objectName().isEmpty())
        w->setObjectName(QStringLiteral("IOTLogin"));
    // 520x534 leaves a 10-pixel border around the 500x514 stacked widget placed at 10,10.
    w->setFixedSize(520, 534);

    stackedWidget = make<QStackedWidget>(w, "stackedWidget", 10, 10, 500, 514);
    stackedWidget->setFixedSize(500, 514);

    page = new QWidget();
    page->setObjectName(QStringLiteral("page"));
    page->setFixedSize(500, 514);
    IOTLogin_widget_5 = pageBackground(page, "verticalLayout", &verticalLayout, "IOTLogin_widget_5");

    IOTLogin_widget = make<QWidget>(IOTLogin_widget_5, "IOTLogin_widget", 0, 5, 500, 42);
    IOTLogin_closeBtn = make<QPushButton>(IOTLogin_widget, "IOTLogin_closeBtn", 464, 6, 24, 24);
    IOTLogin_label = make<QLabel>(IOTLogin_widget, "IOTLogin_label", 120, 6, 260, 28);
    IOTLogin_label->setAlignment(Qt::AlignCenter);

    // The field blocks sit at y 91, 185 and 279, 94 pixels apart; each is 70 high.
    IOTLogin_widget_3 = make<QWidget>(IOTLogin_widget_5, "IOTLogin_widget_3", 100, 91, 300, 70);
    IOTLogin_label_2 = make<QLabel>(IOTLogin_widget_3, "IOTLogin_label_2", 0, 0, 300, 22);
    IOTLogin_countrylist = make<QComboBox>(IOTLogin_widget_3, "IOTLogin_countrylist", 0, 25, 300, 42);

    IOTLogin_widget_2 = make<QWidget>(IOTLogin_widget_5, "IOTLogin_widget_2", 100, 185, 300, 70);
    IOTLogin_label_3 = make<QLabel>(IOTLogin_widget_2, "IOTLogin_label_3", 0, 0, 300, 22);
    IOTLogin_account = make<QLineEdit>(IOTLogin_widget_2, "IOTLogin_account", 0, 25, 300, 42);

    IOTLogin_widget_4 = make<QWidget>(IOTLogin_widget_5, "IOTLogin_widget_4", 100, 279, 300, 70);
    // The password block uses layouts instead: a 22-high label, 3 pixels of spacing, then a row
    // holding the 250x40 edit, an expanding spacer and the 24x24 caps label pushed right.
    verticalLayout_3 = new QVBoxLayout(IOTLogin_widget_4);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    verticalLayout_3->setSpacing(3);
    IOTLogin_label_4 = new QLabel(IOTLogin_widget_4);
    IOTLogin_label_4->setObjectName(QStringLiteral("IOTLogin_label_4"));
    IOTLogin_label_4->setFixedHeight(22);
    verticalLayout_3->addWidget(IOTLogin_label_4);
    widget_2 = new QWidget(IOTLogin_widget_4);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    horizontalLayout_2 = new QHBoxLayout(widget_2);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setContentsMargins(1, 0, 8, 0);
    horizontalLayout_2->setSpacing(0);
    IOTLogin_password = new QLineEdit(widget_2);
    IOTLogin_password->setObjectName(QStringLiteral("IOTLogin_password"));
    IOTLogin_password->setFixedSize(250, 40);
    horizontalLayout_2->addWidget(IOTLogin_password);
    horizontalLayout_2->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    capsLabel = new QLabel(widget_2);
    capsLabel->setObjectName(QStringLiteral("capsLabel"));
    capsLabel->setFixedSize(24, 24);
    capsLabel->setAlignment(Qt::AlignCenter);
    horizontalLayout_2->addWidget(capsLabel);
    verticalLayout_3->addWidget(widget_2);

    IOTLogin_loginBtn = make<QPushButton>(IOTLogin_widget_5, "IOTLogin_loginBtn", 100, 424, 300, 42);
    QR_pushbutton = switchButton(IOTLogin_widget_5, "QR_pushbutton", ":/image-velkor/QRcode.png");
    // At y 364 the box falls between the password block, which ends at 349, and the login button
    // at 424.
    IOTLogin_checkBox = autoLoginBox(IOTLogin_widget_5, "IOTLogin_checkBox");
    IOTLogin_checkBox->setGeometry(100, 364, 141, 20);
    stackedWidget->addWidget(page);

    // Unlike page, page_2 gets no fixed size; its background from pageBackground is still fixed at
    // 500x514.
    page_2 = new QWidget();
    page_2->setObjectName(QStringLiteral("page_2"));
    IOTLogin_widget_6 = pageBackground(page_2, "verticalLayout_2", &verticalLayout_2, "IOTLogin_widget_6");
    IOTLogin_widget_7 = make<QWidget>(IOTLogin_widget_6, "IOTLogin_widget_7", 0, 5, 500, 42);
    IOTLogin_closeBtn_2 = make<QPushButton>(IOTLogin_widget_7, "IOTLogin_closeBtn_2", 464, 6, 24, 24);
    IOTLogin_label_5 = make<QLabel>(IOTLogin_widget_7, "IOTLogin_label_5", 120, 6, 260, 28);
    IOTLogin_label_5->setAlignment(Qt::AlignCenter);
    QR_pushbutton2 = switchButton(IOTLogin_widget_6, "QR_pushbutton2", ":/image-velkor/AccountLogin.png");
    IOTLogin_label_QR_Fail = make<QLabel>(IOTLogin_widget_6, "IOTLogin_label_QR_Fail", 100, 265, 300, 33);
    IOTLogin_label_QR_Fail->setAlignment(Qt::AlignCenter);
    QR_refresh_button_Fail = make<QPushButton>(IOTLogin_widget_6, "QR_refresh_button_Fail", 100, 306, 300, 33);
    QR_refresh_button_Fail->setCursor(Qt::PointingHandCursor);
    // The 260x260 QR label at x 120 is centred: 120 + 260 + 120 = 500.
    QR_Label_Success = make<QLabel>(IOTLogin_widget_6, "QR_Label_Success", 120, 127, 260, 260);
    QR_Label_Success->setAlignment(Qt::AlignCenter);
    QR_Label_Success_2 = make<QLabel>(IOTLogin_widget_6, "QR_Label_Success_2", 0, 407, 500, 33);
    QR_Label_Success_2->setAlignment(Qt::AlignCenter);
    QR_Label_Fail = make<QLabel>(IOTLogin_widget_6, "QR_Label_Fail", 219, 175, 60, 60);
    // Expanding spacers on both sides centre the check box in this full-width row.
    widget = make<QWidget>(IOTLogin_widget_6, "widget", 0, 444, 500, 20);
    horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    IOTLogin_checkBox_2 = autoLoginBox(widget, "IOTLogin_checkBox_2");
    IOTLogin_checkBox_2->setFixedHeight(20);
    horizontalLayout->addWidget(IOTLogin_checkBox_2);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    stackedWidget->addWidget(page_2);

    // retranslateUi dereferences every label, button and check box, so it must follow their
    // creation; index 0 opens on the password page.
    retranslateUi(w);
    stackedWidget->setCurrentIndex(0);
}

// Sets the title and placeholder texts, and passes the auto-login text through translate under the
// IOTLogin context. It blanks every other label and button, so calling it again also clears any
// text set on them since.
void IOTLogin::retranslateUi(QWidget *w)
{
    w->setWindowTitle(QStringLiteral("Velkor"));
    IOTLogin_label_2->setText(QStringLiteral("TextLabel"));
    IOTLogin_label_3->setText(QStringLiteral("TextLabel"));
    IOTLogin_label_4->setText(QStringLiteral("TextLabel"));
    IOTLogin_checkBox->setText(QCoreApplication::translate("IOTLogin", "自动登录"));
    IOTLogin_checkBox_2->setText(QCoreApplication::translate("IOTLogin", "自动登录"));
    for (QLabel *l : {IOTLogin_label, IOTLogin_label_5, IOTLogin_label_QR_Fail, QR_Label_Success,
                      QR_Label_Success_2, QR_Label_Fail, capsLabel})
        l->setText(QString());
    for (QPushButton *b : {IOTLogin_closeBtn, IOTLogin_closeBtn_2, IOTLogin_loginBtn, QR_pushbutton,
                           QR_pushbutton2, QR_refresh_button_Fail})
        b->setText(QString());
}

} // namespace Ui
