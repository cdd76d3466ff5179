/*
 * The device-add window: frameless and application-modal, and it deletes itself when closed. Two
 * tab buttons in a button group switch the page stack and restyle both tabs. The refresh button
 * reloads the LAN search page and is shown only while that tab is current. Escape closes the
 * window and other key presses reaching it are swallowed. Because there is no frame, dragging with
 * the left button moves the window.
 */
#include "deviceadd.h"

#include "ipportsearchpage.h"
#include "onlinesearchpage.h"
#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QButtonGroup>
#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Style for the selected tab: an orange underline. It is scoped by object name, so it affects that
// one button only.
QString currentTabStyle(const QString &name)
{
    return QString("QPushButton#%1{background:transparent;font-size:20px;text-align:left;"
                   "border-bottom: 2px solid #FEA403;border-radius:0px;}")
        .arg(name);
}

// Style for the unselected tab: no border, with the underline shown only while the tab is hovered.
QString restingTabStyle(const QString &name)
{
    return QString("QPushButton#%1{border-style:none;background:transparent;font-size:20px;border-width:0px;"
                   "text-align:left;}QPushButton#%1:hover{border-bottom: 2px solid #FEA403;} ")
        .arg(name);
}

} // namespace

DeviceAdd::DeviceAdd(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    setStyleSheet(velkor::joinStyleSheets({"./qss/DeviceAddOnline.qss"}));
    m_closeBtn->setIcon(QIcon(":/image/camera_setting_close.png"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint);
    setWindowModality(Qt::ApplicationModal);
    // With this set, every close frees the window, whether it comes from the close button, Escape
    // or the address page's windowClose.
    setAttribute(Qt::WA_DeleteOnClose);
    m_qrTab->hide();

    // Ids 0 and 1 match the stack's page order from buildForm: online search first, then the
    // address page. The QR tab is not in the group.
    m_group = new QButtonGroup(m_onlineTab->parentWidget());
    m_group->addButton(m_onlineTab, 0);
    m_group->addButton(m_ipPortTab, 1);
    velkor::addPanelShadow(m_panel, this);
    velkor::setPanelWindow(this, m_panel);

    connect(m_group, &QButtonGroup::idClicked, this, &DeviceAdd::onBtnFunc);
    connect(m_closeBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(m_refreshBtn, &QPushButton::clicked, m_online, &OnlineSearchPage::RefreshDeviceList);
    connect(m_ipPort, &IpPortSearchPage::windowClose, this, &QWidget::close);
    m_workArea->setCurrentIndex(0);
}

DeviceAdd::~DeviceAdd()
{
    // The group's Qt parent would also delete it. Deleting it here first removes it from that
    // parent's children, so it is freed once.
    delete m_group;
}

void DeviceAdd::onBtnFunc(int index)
{
    m_workArea->setCurrentIndex(index);
    m_refreshBtn->hide();
    // Index 1 keeps refresh hidden and puts focus on the address page's IP field; index 0 shows
    // refresh again.
    if (index == 1) {
        styleTabs(m_ipPortTab, m_onlineTab);
        m_ipPort->setFocuseWhenOpen();
    } else if (index == 0) {
        styleTabs(m_onlineTab, m_ipPortTab);
        m_refreshBtn->show();
    }
}

void DeviceAdd::styleTabs(QPushButton *current, QPushButton *resting)
{
    resting->setStyleSheet(restingTabStyle(resting->objectName()));
    current->setStyleSheet(currentTabStyle(current->objectName()));
}

bool DeviceAdd::event(QEvent *event)
{
    // Every key press that reaches the window is consumed; only Escape acts, by closing it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        qDebug() << "Ate key press" << key;
        if (key == Qt::Key_Escape)
            close();
        return true;
    }
    return QWidget::event(event);
}

void DeviceAdd::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        // The cursor's offset from the window's top-left is kept so the grab point stays under the
        // cursor. A press at global (500,300) with the window at (400,200) stores (100,100).
        m_pressOffset = event->globalPos() - pos();
    }
    QWidget::mousePressEvent(event);
}

void DeviceAdd::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void DeviceAdd::mouseMoveEvent(QMouseEvent *event)
{
    // The window moves only while a left press is held. With the stored offset (100,100), a cursor
    // at (520,310) places the window at (420,210).
    if (m_pressed)
        move(event->globalPos() - m_pressOffset);
    QWidget::mouseMoveEvent(event);
}

void DeviceAdd::showEvent(QShowEvent *event)
{
    qDebug() << "deviceadd_show";
    // Activation on show gives the window keyboard focus, so key presses such as Escape reach it.
    activateWindow();
    QWidget::showEvent(event);
}
