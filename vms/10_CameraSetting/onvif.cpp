/*
 * Builds two forms: the ONVIF page and a frameless password popup. The page puts a fixed 105 px
 * column 41 px from the left edge of a horizontal layout, places labels and a slide switch in it,
 * and forwards the switch's statusChanged straight out as ONVIFIsOpen. The popup is an
 * application-modal window. Its close and cancel buttons report onVifChildWgtClose(false) before
 * hiding, while OK only hides. The eye button toggles the password echo, and every hide clears the
 * field and masks it again.
 */
#include "onvif.h"

#include "10_CameraSetting/hidepasswordbtn.h"
#include "10_CameraSetting/slidebutton.h"
#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

OnVif::OnVif(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("OnVif");
    resize(638, 754);
    setWindowTitle("Velkor");
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(41);
    m_column = new QWidget(this);
    m_column->setObjectName("OnVif_widget");
    m_column->setFixedWidth(105);
    m_column->setMinimumHeight(700);
    row->addWidget(m_column);
    // The stretch takes all remaining width, so the column stays pinned at x 41 however wide the
    // page is.
    row->addStretch();
    const struct { const char *name; QString text; QRect geometry; int px; } labels[] = {
        {"OnVif_label", "ONVIF", {0, 46, 105, 33}, 24},
        {"OnVif_label_2", "ONVIF", {0, 114, 105, 25}, 18},
        {"OnVif_label_3", tr("IP地址"), {0, 203, 105, 33}, 18},
        {"OnVif_label_4", QString(), {0, 236, 105, 25}, 18}};
    // m_address is assigned on every pass, so it ends as the last label in the table: the empty
    // one at y 236 under the IP caption, which setIPAddress fills.
    for (const auto &l : labels) {
        auto *label = new QLabel(l.text, m_column);
        label->setObjectName(l.name);
        label->setGeometry(l.geometry);
        label->setFont(velkor::appFont(l.px));
        m_address = label;
    }
    initUi();
}

void OnVif::initUi()
{
    m_switch = new SlideButton(m_column);
    m_switch->setMaximumSize(44, 27);
    m_switch->setGeometry(0, 147, 44, 27);
    // show() is needed if initUi runs after the column is already visible, because a child added
    // to a shown parent stays hidden until it is shown.
    m_switch->show();
    // Signal-to-signal connection: each switch toggle is re-emitted as ONVIFIsOpen with the same
    // value.
    connect(m_switch, &SlideButton::statusChanged, this, &OnVif::ONVIFIsOpen);
}

void OnVif::setIPAddress(const QString &text)
{
    m_address->setText(text);
}

OnVifChildWgt::OnVifChildWgt(QWidget *parent)
    : QWidget(parent)
{
    initUi();
    velkor::applyStyleSheets({this}, {"./qss/OnVifChildWgt.qss", "./qss/setting.qss"});
}

void OnVifChildWgt::initUi()
{
    setObjectName("OnVifChildWgt");
    // With the frame removed, the close button drawn in the title row stands in for the system
    // one.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // Application-modal: the other windows of the application take no input while the popup is
    // shown.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle("Velkor");
    setFixedSize(520, 352);
    auto *top = new QWidget(this);
    top->setObjectName("OnVifChildWgt_top_widget");
    top->setFixedSize(520, 352);
    auto *inner = new QWidget(top);
    inner->setObjectName("OnVifChildWgt_widget");
    // inner sits 10 px inside top on every side (520 x 352 against 500 x 332), which leaves room
    // around it for the drop shadow with blur 7 and offset 1.
    inner->setGeometry(10, 10, 500, 332);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(7);
    shadow->setColor(QColor(38, 78, 119, 127));
    inner->setGraphicsEffect(shadow);
    velkor::setPanelWindow(this, inner);

    auto *title = new QLabel(tr("修改密码"), inner);
    title->setObjectName("OnVifChildWgt_label");
    title->setGeometry(180, 13, 140, 25);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(velkor::appFont(18));
    auto *close = new QPushButton(inner);
    close->setObjectName("OnVifChildWgt_pushButton");
    close->setGeometry(456, 13, 24, 24);
    close->setFlat(true);
    close->setIcon(QIcon(":/image/camera_setting_close.png"));
    auto *body = new QWidget(inner);
    body->setObjectName("OnVifChildWgt_widget_2");
    body->setGeometry(0, 50, 500, 282);
    body->setStyleSheet("border-color: rgba(227, 227, 227, 1);");
    auto *notice = new QLabel(tr("密码必须经过修改之后才能开启onvif设置"), body);
    notice->setObjectName("OnVifChildWgt_label_2");
    notice->setGeometry(40, 28, 420, 35);
    notice->setAlignment(Qt::AlignCenter);
    notice->setFont(velkor::appFont(18));
    auto *caption = new QLabel(tr("密码"), body);
    caption->setObjectName("OnVifChildWgt_label_3");
    caption->setGeometry(100, 83, 200, 22);
    caption->setFont(velkor::appFont(16));
    auto *box = new QWidget(body);
    box->setObjectName("OnVifChildWgt_widget_3");
    box->setGeometry(100, 115, 300, 42);
    m_field = new QLineEdit(box);
    m_field->setObjectName("OnVifChildWgt_lineEdit");
    m_field->setGeometry(20, 10, 211, 23);
    m_field->setFrame(false);
    m_field->setEchoMode(QLineEdit::Password);
    m_field->setPlaceholderText(tr("请输入密码"));
    m_field->setFont(velkor::appFont(16));
    auto *eyeBox = new QWidget(box);
    eyeBox->setObjectName("OnVifChildWgt_widget_4");
    eyeBox->setGeometry(267, 9, 22, 22);
    auto *eye = new HidePasswordBtn(eyeBox);
    eye->setObjectName("OnVifChildWgt_pushButton_2");
    eye->setGeometry(0, 0, 22, 22);
    eye->setFlat(true);
    eye->setIcon(QIcon(":/image/hide_password.png"));
    auto *cancel = new QPushButton(tr("取消"), body);
    cancel->setObjectName("OnVifChildWgt_pushButton_3");
    cancel->setGeometry(294, 217, 76, 34);
    auto *ok = new QPushButton(tr("确定"), body);
    ok->setObjectName("OnVifChildWgt_pushButton_4");
    ok->setGeometry(384, 217, 76, 34);
    cancel->setFont(velkor::appFont(16));
    ok->setFont(velkor::appFont(16));

    // Slots run in connection order, so onVifChildWgtClose(false) goes out while the popup is
    // still shown and the field still holds its text. hide, and the clearing in hideEvent, follow
    // it.
    connect(close, &QPushButton::clicked, this, &OnVifChildWgt::sendChangeStatusSignal);
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    connect(cancel, &QPushButton::clicked, this, &OnVifChildWgt::sendChangeStatusSignal);
    connect(cancel, &QPushButton::clicked, this, &QWidget::hide);
    // OK only hides; no signal leaves the popup for it.
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    // The eye button's two signals map onto the two echo modes of the field.
    connect(eye, &HidePasswordBtn::HidePasswordSignals, this, &OnVifChildWgt::HidePasswordFunc);
    connect(eye, &HidePasswordBtn::DisplayPasswordSignals, this, &OnVifChildWgt::DisplayPasswordFunc);
    m_password = m_field->text();
}

void OnVifChildWgt::sendChangeStatusSignal()
{
    emit onVifChildWgtClose(false);
}

void OnVifChildWgt::HidePasswordFunc()
{
    m_field->setEchoMode(QLineEdit::Password);
}

void OnVifChildWgt::DisplayPasswordFunc()
{
    m_field->setEchoMode(QLineEdit::Normal);
}

// Also puts the echo mode back to Password, so an eye toggle does not carry over. For close and
// cancel, this runs after their slots have already emitted.
void OnVifChildWgt::hideEvent(QHideEvent *event)
{
    m_field->clear();
    m_field->setEchoMode(QLineEdit::Password);
    QWidget::hideEvent(event);
}
