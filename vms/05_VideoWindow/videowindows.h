#pragma once
// The live grid. Held here as an empty panel with its final name and the calls the pages make,
// until the grid with its tiles is built: no tile ever holds a device yet.
#include <QString>
#include <QWidget>

class videowindows : public QWidget
{
    Q_OBJECT
public:
    explicit videowindows(QWidget *parent = nullptr);

    void messageListShowOrHide(bool show) { m_messageListShown = show; }
    void messageListMinimized(bool minimized) { m_messageListMinimized = minimized; }
    bool ismessageListWidgetShow() const { return m_messageListShown; }
    bool isMessageListMinimized() const { return m_messageListMinimized; }
    void vdBoxHide() {}
    void removelayout() {}
    void videoTurn() {}
    void allQvplayerImageShowOrHide(bool) {}
    bool getVideoLabYunDeviceIsRun() const { return false; }
    void closeToolBox() {}
    void dormancyBoxHideALL() {}
    void dormancyBoxShowALL() {}
    void updateTool() {}
    void cameraClickedPlay_Video(unsigned long long) {}
    void iotClickedPlay_Video(unsigned long long, int, QString) {}
    void statusToOnlineVideoWindow(unsigned long long) {}

signals:
    void preMessageaListWidgetShowOrHide(bool isShow);
    void sendOnSelectLabVoiceToStop(int index);

private:
    bool m_messageListShown = false;
    bool m_messageListMinimized = false;
};
