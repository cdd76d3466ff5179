/*
 * Builds a fixed-size, frameless, application-modal window that asks whether closing the main
 * window should minimize to the tray or quit. The two radio buttons share a button group, and the
 * id of the clicked button becomes the choice. The check box only sets a flag, which is read when
 * confirm is pressed. Confirm stores the choice in the configuration if that flag is set, emits
 * the choice and hides the window. The corner close button hides the window without emitting, so
 * the caller hears nothing.
 */
#include "applicationtraycontroller.h"

#include "config/configinfo.h"
#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ApplicationTrayController::ApplicationTrayController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("ApplicationTrayController");
    setFixedSize(520, 308);
    setWindowTitle("Velkor");
    // The outer layout only holds the panel inside a 10-pixel margin. The panel has no layout of
    // its own, so the children below are placed by absolute geometry inside it.
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(10, 10, 10, 10);
    m_total = new QWidget(this);
    m_total->setObjectName("totalWidget");
    layout->addWidget(m_total);

    m_minRadio = new QRadioButton(tr("最小化到托盘"), m_total);
    m_minRadio->setObjectName("minRadioBtn");
    m_minRadio->setGeometry(62, 80, 408, 28);
    m_minRadio->setMinimumSize(408, 28);
    m_closeRadio = new QRadioButton(tr("关闭Velkor"), m_total);
    m_closeRadio->setObjectName("closeRadioBtn");
    m_closeRadio->setGeometry(62, 146, 408, 28);
    m_closeRadio->setMinimumSize(408, 28);
    m_noRemind = new QCheckBox(tr("不再提醒"), m_total);
    m_noRemind->setObjectName("noRemindCheckBox");
    m_noRemind->setGeometry(62, 226, 281, 25);
    m_noRemind->setMinimumHeight(25);
    m_close = new QPushButton(m_total);
    m_close->setObjectName("ApplicationTrayController_closeBtn");
    m_close->setGeometry(446, 24, 28, 28);
    m_close->setMaximumSize(28, 28);
    m_close->setFlat(true);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setIcon(QIcon(":/image-velkor/white_close.png"));
    m_close->setIconSize(QSize(24, 24));
    m_confirm = new QPushButton(tr("确定"), m_total);
    m_confirm->setObjectName("ApplicationTrayControllerConfirmBtn");
    m_confirm->setGeometry(394, 220, 76, 34);
    m_confirm->setFixedSize(76, 34);

    initWidget();
    initConnect();
}

void ApplicationTrayController::initWidget()
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::FramelessWindowHint
                   | Qt::WindowMinimizeButtonHint);
    // Application-modal: while this window is visible, the client's other windows take no input.
    setWindowModality(Qt::ApplicationModal);
    velkor::addPanelShadow(m_total, this);
    velkor::setPanelWindow(this, m_total);

    m_group = new QButtonGroup(this);
    // These ids are what onRadioBtnFunc receives and what is later emitted and stored: 0 for
    // minimize, 1 for close.
    m_group->addButton(m_minRadio, 0);
    m_group->addButton(m_closeRadio, 1);
    // Minimize starts checked to match m_choice's starting value of 0, so confirming without any
    // click reports minimize.
    m_minRadio->setChecked(true);

    m_minRadio->setFont(velkor::appFont(20));
    m_closeRadio->setFont(velkor::appFont(20));
    m_confirm->setFont(velkor::appFont(18));
    m_noRemind->setFont(velkor::appFont(18));
    velkor::applyStyleSheets({this}, {"./qss/ApplicationTrayController.qss", "./qss/setting.qss"});
}

void ApplicationTrayController::initConnect()
{
    connect(m_noRemind, &QCheckBox::stateChanged, this, &ApplicationTrayController::noRemindCheckBoxFunc);
    connect(m_confirm, &QPushButton::clicked, this, &ApplicationTrayController::confirmBtnFunc);
    connect(m_close, &QPushButton::clicked, this, &ApplicationTrayController::closeBtnFunc);
    connect(m_group, &QButtonGroup::idClicked, this, &ApplicationTrayController::onRadioBtnFunc);
}

void ApplicationTrayController::setVisible(bool visible)
{
    QWidget::setVisible(visible);
}

void ApplicationTrayController::onRadioBtnFunc(int value)
{
    m_choice = value;
}

void ApplicationTrayController::noRemindCheckBoxFunc(int value)
{
    qDebug() << "ApplicationTrayController value = " << value;
    // Only the fully checked state counts; unchecked and partially checked both clear the flag.
    m_noRemindFlag = value == Qt::Checked;
}

void ApplicationTrayController::confirmBtnFunc()
{
    qDebug() << "ApplicationTrayController" << m_choice;
    // Stored in memory; it reaches the settings file at the next write before quit or restart.
    if (m_noRemindFlag)
        ConfigInfo::GetInstance()->setConfigMinimizeOrClose(m_choice);
    // Emitted whether or not the choice was stored, so the caller acts on this close either way.
    emit trayControllerConfirmSignal(m_choice);
    hide();
}

void ApplicationTrayController::closeBtnFunc()
{
    // Hides without emitting or storing anything. The radio buttons and check box keep their state
    // for the next showing.
    hide();
}
