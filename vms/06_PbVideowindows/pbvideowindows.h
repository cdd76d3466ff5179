#pragma once
// The playback page. Held here as an empty page with its final name and the calls the main
// window makes, until the playback grid is built: no tile ever holds a device yet.
#include <QWidget>

class PbVideoWindows : public QWidget
{
    Q_OBJECT
public:
    explicit PbVideoWindows(QWidget *parent = nullptr);

    void closeToolBox() {}
    void toDeleteMqttPicLabel() {}
    void dormancyBoxHideALL() {}
    void dormancyBoxShowALL() {}
    void localCloudStatusWgtHideALL() {}
    void localCloudStatusWgtShowALL() {}
    void setTreeWidth(int width) { m_treeWidth = width; }
    void setTreeWidth() { m_treeWidth = -1; }
    int treeWidth() const { return m_treeWidth; }
    bool getVideoLabYunDeviceIsRun() const { return false; }
    void messageListShowOrHide(bool show) { m_messageListShown = show; }
    void messageListMinimized(bool minimized) { m_messageListMinimized = minimized; }
    bool ismessageListWidgetShow() const { return m_messageListShown; }
    bool isMessageListMinimized() const { return m_messageListMinimized; }
    void allQvplayerImageShowOrHide(bool) {}
    void removelayout() {}
    void vdBoxHide() {}
    void videoTurn() {}
    void HideTreeDevice() {}
    void ShowTreeDevice() {}

public slots:
    void resetProgressBar(bool) {}

signals:
    void pbMessageaListWidgetShowOrHide(bool isShow);

private:
    int m_treeWidth = -1;
    bool m_messageListShown = false;
    bool m_messageListMinimized = false;
};
