#pragma once
// The day timeline under the playback grid: two rulers of the day per zoom gear side by side in a
// scroll area, scrolling under a fixed centre marker that shows the time under it. A click or a
// drag picks a time to play from; while a tile plays, the page feeds the frame times back and the
// ruler follows. The clip-range frame for downloads lies over it while open.
#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "qv_records.h"

class CartainWidget;
class CustomSelection;
class PlayBackCropframe;
class QPushButton;
class QScrollArea;
class QStackedLayout;

class PlayBackVideoTimeSelect : public QWidget
{
    Q_OBJECT
public:
    explicit PlayBackVideoTimeSelect(QWidget *parent = nullptr);
    // The screen scale is given instead of read from the primary screen.
    PlayBackVideoTimeSelect(QWidget *parent, QPair<double, double> scale);
    ~PlayBackVideoTimeSelect() override;

    int gear() const { return m_gear; }
    int daySpan() const { return m_daySpan; }
    int scrollValue() const;
    int viewWidth() const;
    QString markerText() const;
    const QList<CartainWidget *> &rulers() const { return m_rulers; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    unsigned lastShownSecond() const { return m_lastShownSecond; }
    int selectedSecond() const { return m_selectedSecond; }
    bool skipsNextUpdate() const { return m_skipNextUpdate != 0; }
    bool isDragging() const { return m_dragging; }

    void restorePosition();
    void setIsQvCamera(bool cloud) { m_isQvCamera = cloud; }
    bool getCropWgtIsExist() const { return m_cropWgt != nullptr; }
    void setCropWgtIsCreate(bool) {}
    void destoryCropWgt();
    void setDisplaySecondGears();
    PlayBackCropframe *cropFrame() const { return m_cropFrame; }
    QPushButton *cropFinishButton() const { return m_finishBtn; }
    QPushButton *cropCancelButton() const { return m_cancelBtn; }
    qint64 value_TrTime(int value) const;
    void moveAmWgtToEndPmToSatrt();
    void moveAmWgtToStartPmToEnd();

signals:
    void sendCurrVideoStartTime(unsigned int time);
    void sendToCartainDayTime(unsigned int time);
    void sendToCartainVideoInfo(video_time_t *info, int count);
    void sendCurrPlayingTime(QString *time);
    void changedCropFrameSize();
    void sendCropFrameSizeValue(int value);
    void sendStartDownload(int start_time, int end_time);

public slots:
    void reduceGears();
    void enLargeGears();
    void setTimeDay(unsigned int date);
    void getPlayingVideoTime(unsigned int currTime);
    void getPbVideoInfo(video_time_t *info, int count);
    void getPbIotInfo(video_time_t *files_list, int cnt);
    void getVideoStartEndTime(int startTime, int endTime);
    void createCropFrame();
    void resetVideoPlayTime(bool flag) { m_resetFlag = flag; }
    void refreshSelectFrame();
    void restorePosition(unsigned int time);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void changeBtnCurrPos();
    void getCurrCropVideoTime();
    void changedCurrGearCropSize();

private:
    void buildForm(QPair<double, double> scale);
    void initUi(QPair<double, double> scale);
    void applyGear(bool zoomOut);
    void showGearRulers();
    void placeRulers();
    void setScrollValue(qint64 v);
    void centreSecond(qint64 s);
    void setTimeText(qint64 secondOfDay);
    void takeDayTable(video_time_t *table, int count);
    void closeCropFrame();
    void placeCropButtons();
    void resizeCropFrameForGear();

    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_markerOverlay = nullptr;
    CustomSelection *m_marker = nullptr;
    QStackedLayout *m_stack = nullptr;
    QList<CartainWidget *> m_rulers;
    QList<int> m_widths;

    int m_gear = 8;
    int m_daySpan = 6240;
    quint32 m_day = 0;
    video_time_t *m_dayTable = nullptr; // not owned
    int m_dayCount = 0;
    int m_spanStart = 0;
    int m_spanEnd = 0;
    int m_selectedSecond = 10800;
    unsigned m_lastShownSecond = 0;
    int m_lastPlaybackValue = 0;
    QString m_timeText;
    QString m_pauseText;
    bool m_pressed = false;
    bool m_dragging = false;
    int m_skipNextUpdate = 0;
    QPoint m_dragRef;
    QPoint m_pressPos;
    QPoint m_pressLocalPos;
    int m_valueAtPress = 0;
    QString m_textAtPress;
    bool m_resetFlag = false;
    bool m_isQvCamera = false;

    // Clip-range frame.
    bool m_cropOpen = false;
    QWidget *m_cropWgt = nullptr;
    PlayBackCropframe *m_cropFrame = nullptr;
    QPushButton *m_finishBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    int m_frameX = 0;
    int m_clipStart = 0;
    int m_clipEnd = 0;
};
