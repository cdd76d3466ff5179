#pragma once
// Page 0 of the main window: the live device tree beside the live grid. It routes the tree's
// play requests to the grid and gives the main window one object for both halves.
#include <QWidget>

class DeviceTree;
class videowindows;

class PreviewPage : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPage(QWidget *parent = nullptr);
    ~PreviewPage() override;

    DeviceTree *deviceTree() const { return m_tree; }
    videowindows *previewArea() const { return m_grid; }

    void messageListShowOrHide(bool show);
    void messageListMinimized(bool minimized);
    bool ismessageListWidgetShow() const;
    bool isMessageListMinimized() const;
    void vdBoxHide();
    void removelayout();
    void videoTurn();
    void allQvplayerImageShowOrHide(bool show);
    bool getVideoLabYunDeviceIsRun() const;
    // Stops two-way talk on every tile before the tool boxes close.
    void closeToolBox();
    void dormancyBoxHideALL();
    void dormancyBoxShowALL();
    void HideTreeDevice();
    void ShowTreeDevice();
    int getTreeWidth() const;
    void setTreeWidth(int width);
    void FreshTreeDevice();
    void updateTool();

    // Page size for a scale pair, never below the page's minimum.
    static QSize scaledSize(QSize minimum, QPair<double, double> ratio);

signals:
    void preMessageaListWidgetShowOrHide(bool isShow);

private:
    QWidget *m_top = nullptr;
    DeviceTree *m_tree = nullptr;
    videowindows *m_grid = nullptr;
};
