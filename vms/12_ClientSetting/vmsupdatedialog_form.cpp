// The update dialog's widgets and connections.
#include "vmsupdatedialog.h"

#include "vmsupgradedownloading.h"
#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Builds a frameless, application-modal window of 646 by 492 holding one 626 by 362 panel, which
// is 646 less the 10-pixel margin on each side.
void VmsUpdateDialog::initForm()
{
    setObjectName("VmsUpdateDialog");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle("Velkor");
    setFixedSize(646, 492);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *panel = new QWidget(this);
    panel->setObjectName("VmsUpdateDialog_widget_3");
    panel->setFixedSize(626, 362);
    outer->addWidget(panel);
    m_shadow = new QGraphicsDropShadowEffect(this);
    m_shadow->setOffset(0, 0);
    m_shadow->setColor(QColor(38, 78, 119, 127));
    m_shadow->setBlurRadius(10);
    panel->setGraphicsEffect(m_shadow);
    velkor::setPanelWindow(this, panel);

    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(50, 30, 50, 24);
    m_scroll = new QScrollArea(panel);
    m_scroll->setObjectName("scrollArea");
    m_scroll->setMaximumWidth(526);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // Made without a parent; setWidget below reparents it to the scroll area.
    m_des = new QLabel;
    m_des->setObjectName("VmsUpdateDialog_label_2");
    m_des->setFixedWidth(510);
    m_des->setWordWrap(true);
    m_des->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text: a description sent with markup is shown as typed, not rendered.
    m_des->setTextFormat(Qt::PlainText);
    m_des->setFont(velkor::appFont(20));
    m_scroll->setWidget(m_des);
    inner->addWidget(m_scroll);

    auto *row = new QHBoxLayout;
    row->setSpacing(14);
    // The leading stretch pushes both buttons to the right edge.
    row->addStretch();
    m_cancelBtn = new QPushButton(panel);
    m_cancelBtn->setObjectName("VmsUpdateDialog_cal_btn");
    m_cancelBtn->setMinimumSize(76, 34);
    m_okBtn = new QPushButton(panel);
    m_okBtn->setObjectName("VmsUpdateDialog_ok_btn");
    m_okBtn->setMinimumSize(76, 34);
    row->addWidget(m_cancelBtn);
    row->addWidget(m_okBtn);
    inner->addLayout(row);
}

// Uses the buttons made by initForm, so it must run after it. The dialog's own signals are wired
// to its own slots, so each emit reaches them, including emits from queued lambdas.
void VmsUpdateDialog::initButton()
{
    m_progress = new VmsUpgradeDownloading(this);
    m_progress->hide();
    // Install leads to openExeFile, which does nothing until the package has passed its digest
    // check.
    connect(m_progress, &VmsUpgradeDownloading::install, this, &VmsUpdateDialog::openExeFile);
    m_okBtn->setText(tr("升级"));
    // The text for an optional update; setForceUpgrade switches it to Close.
    m_cancelBtn->setText(tr("以后再说"));
    connect(m_okBtn, &QPushButton::clicked, this, &VmsUpdateDialog::VmsUpdateStart);
    connect(m_cancelBtn, &QPushButton::clicked, this, &VmsUpdateDialog::VmsUpdateCancel);
    connect(this, &VmsUpdateDialog::updateCancel, this, &VmsUpdateDialog::updateCancelVoid);
    connect(this, &VmsUpdateDialog::vmsUpdateDownloadFailed, this, &VmsUpdateDialog::vmsUpdateDownloadFailedVoid);
    connect(this, &VmsUpdateDialog::vmsUpdateDownloadReceived, this,
            &VmsUpdateDialog::vmsUpdateDownloadReceivedVoid);
}
