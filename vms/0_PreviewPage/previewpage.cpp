/*
 * Builds the preview page in code: a margin-less horizontal layout holds a container, which holds
 * the device tree at a fixed width and the video grid beside it. The constructor then applies the
 * page style sheet, scales the page and the grid by the screen's scale ratios, routes the tree's
 * click signals to the grid's play methods, and passes the grid's message-list signal out through
 * the page's own signal. The remaining methods forward to the tree or the grid, which the page
 * creates as its children.
 */
#include "previewpage.h"

#include "01_DeviceTree/devicetree.h"
#include "05_VideoWindow/videowindows.h"
#include "screenresolution.h"
#include "toolWidget/widgetsheets.h"

#include <QDebug>
#include <QHBoxLayout>

PreviewPage::PreviewPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("PreviewPage");
    resize(1250, 580);
    setMinimumSize(1250, 580);
    setWindowTitle("Velkor");
    setToolTip(QString());
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName("horizontalLayout");
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_top = new QWidget(this);
    m_top->setObjectName("PreviewPage_top_widget");
    layout->addWidget(m_top);
    auto *topLayout = new QHBoxLayout(m_top);
    topLayout->setObjectName("horizontalLayout_2");
    topLayout->setSpacing(0);
    topLayout->setContentsMargins(0, 0, 0, 0);
    m_tree = new DeviceTree(m_top);
    m_tree->setObjectName("deviceTree");
    // A minimum and maximum of 338 fix the tree's width until setTreeWidth replaces it.
    m_tree->setMinimumSize(338, 580);
    m_tree->setMaximumWidth(338);
    topLayout->addWidget(m_tree);
    m_grid = new videowindows(m_top);
    m_grid->setObjectName("previewArea");
    m_grid->setMinimumSize(900, 613);
    topLayout->addWidget(m_grid);

    setStyleSheet(velkor::joinStyleSheets({"./qss/PreviewPage.qss"}));

    const QPair<double, double> ratio = ScreenResolution::getInstance()->getHVScaleRatio();
    // Scales from the minimum, not the current size: a ratio pair (1.5, 1.5) gives 1875 x 870,
    // while (0.8, 0.8) gives 1000 x 464, which scaledSize raises back to 1250 x 580.
    resize(scaledSize(minimumSize(), ratio));
    // The grid is scaled from its own current size and has no lower bound here.
    m_grid->resize(int(m_grid->width() * ratio.first), int(m_grid->height() * ratio.second));
    qDebug() << "previewPage.size(): " << size();

    // The lambdas capture this copy of the grid pointer. The two tree-click connections use the
    // grid as their context, so Qt drops them when the grid is destroyed, while the online-status
    // connection lives as long as the page.
    videowindows *grid = m_grid;
    connect(m_tree, &DeviceTree::cameraitemNvrClicked, grid, [grid](unsigned long long camera_id) {
        qDebug() << "cameaitemClicked::camera_id" << camera_id;
        grid->cameraClickedPlay_Video(camera_id);
    });
    connect(m_tree, &DeviceTree::iot_item_clicked, grid,
            [grid](unsigned long long camera_id, int channelId, QString snNum) {
                qDebug() << "cameaitemClicked::camera_id" << camera_id;
                grid->iotClickedPlay_Video(camera_id, channelId, snNum);
            });
    connect(m_tree, &DeviceTree::statusToOnlineSignal, this,
            [grid](unsigned long long camera_id) { grid->statusToOnlineVideoWindow(camera_id); });
    // Signal to signal: the grid's message-list notice goes out unchanged as the page's own
    // signal.
    connect(m_grid, &videowindows::preMessageaListWidgetShowOrHide, this,
            &PreviewPage::preMessageaListWidgetShowOrHide);
}

PreviewPage::~PreviewPage() = default;

QSize PreviewPage::scaledSize(QSize minimum, QPair<double, double> ratio)
{
    return QSize(int(minimum.width() * ratio.first), int(minimum.height() * ratio.second))
        .expandedTo(minimum);
}

void PreviewPage::messageListShowOrHide(bool show) { m_grid->messageListShowOrHide(show); }
void PreviewPage::messageListMinimized(bool minimized) { m_grid->messageListMinimized(minimized); }
bool PreviewPage::ismessageListWidgetShow() const { return m_grid->ismessageListWidgetShow(); }
bool PreviewPage::isMessageListMinimized() const { return m_grid->isMessageListMinimized(); }

void PreviewPage::vdBoxHide()
{
    qDebug() << "oid PreviewPage::vdBoxHide()";
    m_grid->vdBoxHide();
}

void PreviewPage::removelayout()
{
    qDebug() << "oid PreviewPage::vdBoxHide()";
    m_grid->removelayout();
}

void PreviewPage::videoTurn()
{
    qDebug() << "oid PreviewPage::vdBoxHide()";
    m_grid->videoTurn();
}

void PreviewPage::allQvplayerImageShowOrHide(bool show) { m_grid->allQvplayerImageShowOrHide(show); }
bool PreviewPage::getVideoLabYunDeviceIsRun() const { return m_grid->getVideoLabYunDeviceIsRun(); }

void PreviewPage::closeToolBox()
{
    // The signal is emitted on the grid before its tool boxes close.
    emit m_grid->sendOnSelectLabVoiceToStop(-1);
    m_grid->closeToolBox();
}

void PreviewPage::dormancyBoxHideALL() { m_grid->dormancyBoxHideALL(); }
void PreviewPage::dormancyBoxShowALL() { m_grid->dormancyBoxShowALL(); }
void PreviewPage::HideTreeDevice() { m_tree->hide(); }
void PreviewPage::ShowTreeDevice() { m_tree->show(); }
int PreviewPage::getTreeWidth() const { return m_tree->width(); }
void PreviewPage::setTreeWidth(int width) { m_tree->setFixedWidth(width); }
void PreviewPage::FreshTreeDevice() { m_tree->refreshPreDeviceTree(); }
void PreviewPage::updateTool() { m_grid->updateTool(); }
