/*
 * Builds a frameless, application-modal window that follows the download of an update and then
 * offers to install it. The constructor places a heading, a status line, a thin progress bar and
 * two hidden buttons at fixed positions on an inner panel, and wires Install to the install signal
 * and Cancel to installCancel. setValue drives the progress, and only the values 0 and 100 change
 * the text and the buttons. showProblem replaces the status with a message and leaves only Cancel.
 * Cancel only hides the window, so it can be reused: setValue(0) puts it back into the downloading
 * state.
 */
#include "vmsupgradedownloading.h"

#include "toolWidget/widgetsheets.h"
#include "toolWidget/panelwindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

VmsUpgradeDownloading::VmsUpgradeDownloading(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("VmsUpgradeDownloading");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle("Velkor");
    resize(500, 222);
    setMinimumSize(480, 222);
    setMaximumSize(500, 222);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *panel = new QWidget(this);
    panel->setObjectName("VmsUpgradeDownloading_widget");
    outer->addWidget(panel);
    velkor::addPanelShadow(panel, this);
    velkor::setPanelWindow(this, panel);

    m_heading = new QLabel(panel);
    m_heading->setObjectName("VmsUpgradeDownloading_label");
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setFont(velkor::appFont(20));
    m_heading->setGeometry(20, 14, 440, 30);
    m_status = new QLabel(panel);
    m_status->setObjectName("VmsUpgradeDownloading_label_2");
    m_status->setGeometry(46, 46, 388, 44);
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_bar = new QProgressBar(panel);
    m_bar->setObjectName("VmsUpgradeDownloading_progressBar");
    m_bar->setGeometry(46, 96, 388, 8);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 100);
    m_cancel = new QPushButton(tr("取消"), panel);
    m_cancel->setObjectName("VmsUpgradeDownloading_pushButton_cal");
    m_cancel->setGeometry(244, 140, 90, 34);
    m_install = new QPushButton(tr("安装"), panel);
    m_install->setObjectName("VmsUpgradeDownloading_pushButton");
    m_install->setGeometry(344, 140, 90, 34);

    connect(m_install, &QPushButton::clicked, this, &VmsUpgradeDownloading::install);
    connect(m_cancel, &QPushButton::clicked, this, &VmsUpgradeDownloading::installCancel);
    m_status->setText(tr("正在下载更新"));
    // Both buttons stay hidden until setValue(100) or showProblem shows them.
    m_install->hide();
    m_cancel->hide();
    velkor::applyStyleSheets({this}, {"./qss/VmsUpgradeDownloading.qss", "./qss/setting.qss"});
}

void VmsUpgradeDownloading::setValue(int v)
{
    // Only 0 and 100 switch state; any value in between just moves the bar, so a message from
    // showProblem stays until one of the two ends is reached.
    if (v == 100) {
        m_status->setText(tr("可以开始安装了"));
        m_install->show();
        m_cancel->show();
    } else if (v == 0) {
        m_status->setText(tr("正在下载更新"));
        m_install->hide();
        m_cancel->hide();
    }
    m_bar->setValue(v);
}

void VmsUpgradeDownloading::showProblem(const QString &text)
{
    m_status->setText(text);
    m_install->hide();
    m_cancel->show();
}

void VmsUpgradeDownloading::installCancel()
{
    // The window is hidden, not destroyed, and no signal is emitted, so whoever runs the download
    // has to notice the cancel some other way.
    hide();
}
