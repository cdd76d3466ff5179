// The device-add window's widgets.
#include "deviceadd.h"

#include "ipportsearchpage.h"
#include "onlinesearchpage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// The constructor calls this first, and it sets every member widget pointer that the constructor
// uses right after, so it must run before any connect or styling.
void DeviceAdd::buildForm()
{
    setObjectName("DeviceAdd");
    setWindowTitle("Velkor");
    resize(933, 616);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    m_panel = new QWidget(this);
    // The object names set here are the style sheet's selectors; styleTabs also builds each tab's
    // style from its object name.
    m_panel->setObjectName("DeviceAdd_top_widget");
    outer->addWidget(m_panel);
    auto *column = new QVBoxLayout(m_panel);

    auto *systemBar = new QWidget(m_panel);
    systemBar->setObjectName("DeviceAdd_systemBar");
    auto *barLayout = new QHBoxLayout(systemBar);
    barLayout->setSpacing(10);
    barLayout->setContentsMargins(0, 5, 10, 5);
    m_title = new QLabel(tr("添加设备"), systemBar);
    m_title->setObjectName("DeviceAdd_title");
    // The refresh button shows a text glyph; the close button gets its icon later, in the
    // constructor.
    m_refreshBtn = new QPushButton(QStringLiteral("⟳"), systemBar);
    m_refreshBtn->setObjectName("DeviceAdd_refreshBtn");
    m_refreshBtn->setFixedSize(30, 30);
    m_closeBtn = new QPushButton(systemBar);
    m_closeBtn->setObjectName("DeviceAdd_closeBtn");
    m_closeBtn->setFixedSize(30, 30);
    barLayout->addWidget(m_title);
    barLayout->addStretch();
    barLayout->addWidget(m_refreshBtn);
    barLayout->addWidget(m_closeBtn);
    column->addWidget(systemBar);

    auto *controlBar = new QWidget(m_panel);
    controlBar->setObjectName("DeviceAdd_controlBar");
    auto *tabLayout = new QHBoxLayout(controlBar);
    tabLayout->setSpacing(20);
    tabLayout->setContentsMargins(0, 5, 0, 5);
    m_onlineTab = new QPushButton(tr("在线搜索"), controlBar);
    m_onlineTab->setObjectName("DeviceAdd_online");
    m_ipPortTab = new QPushButton(tr("iP地址/端口号"), controlBar);
    m_ipPortTab->setObjectName("DeviceAdd_ipPort");
    // The QR tab is built here, but the constructor hides it and leaves it out of the tab group.
    m_qrTab = new QPushButton(tr("相机扫码"), controlBar);
    m_qrTab->setObjectName("DeviceAdd_qrScans");
    tabLayout->addWidget(m_onlineTab);
    tabLayout->addWidget(m_ipPortTab);
    tabLayout->addWidget(m_qrTab);
    tabLayout->addStretch();
    column->addWidget(controlBar);

    m_workArea = new QStackedWidget(m_panel);
    m_workArea->setObjectName("workArea");
    m_online = new OnlineSearchPage(m_workArea);
    m_online->setObjectName("onlineSearchPage");
    m_ipPort = new IpPortSearchPage(m_workArea);
    m_ipPort->setObjectName("ipPortPage");
    auto *qrPage = new QWidget(m_workArea);
    qrPage->setObjectName("qrScansPage");
    // The order of these calls sets the stack indexes: 0 for online search, 1 for the address page
    // and 2 for an empty QR page. These match the tab group's ids.
    m_workArea->addWidget(m_online);
    m_workArea->addWidget(m_ipPort);
    m_workArea->addWidget(qrPage);
    // Stretch factor 1 gives the stack all the spare height below the two bars.
    column->addWidget(m_workArea, 1);
}
