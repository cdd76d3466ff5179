#pragma once
// The download task window of the playback page: a frameless, application-modal, movable window
// listing clip downloads as rows, telling the tiles when a download of their device is over and
// opening the download folder. The page creates it on first need and keeps it. Cloud rows come
// through createIotDownloadVideo when the SDK has answered a cut; LAN rows through
// createDownloadVideo with a loader of the LAN device model.
#include <QList>
#include <QMap>
#include <QPoint>
#include <QWidget>

#include "qvplayer.h"

class DownloadDevice;
class DownloadVideo;
class QGraphicsDropShadowEffect;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class PlaybackDownload : public QWidget
{
    Q_OBJECT
public:
    explicit PlaybackDownload(QWidget *parent = nullptr);
    ~PlaybackDownload() override;

    // Items of the list layout: the rows and the trailing spacer (never below 1).
    int getCurrVideoCount() const;
    void createIotDownloadVideo(char *path, QString name, QString start, QString end, QVPlayer *player, int percent);
    void createDownloadVideo(QString name, QString start, QString end, DownloadDevice *loader, int percent);
    void initUi();

    const QList<DownloadVideo *> &rows() const { return videoList; }
    QString pathOf(DownloadVideo *row) const { return paths.value(row); }
    QPushButton *closeButton() const { return closeBtn; }
    QPushButton *openFolderButton() const { return openBtn; }
    // Finished rows removed on closing are deleted this much later.
    void setDeferredDeleteMs(int ms) { deferredDeleteMs = ms; }

signals:
    void destoryDownloadWidget();
    void stopToRecord();
    void qvplayerDownloadFinish(char *id);

public slots:
    void isEndToClose();
    void closeDownloadWidget();
    void deleteLoadVideo(DownloadVideo *point);

private slots:
    void openDownLoadDir();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void takeRow(DownloadVideo *row);
    void announceFinished(DownloadVideo *row);

    QList<DownloadVideo *> videoList;
    QMap<DownloadVideo *, QString> paths;
    bool dragging = false;
    QPoint dragOffset;
    int deferredDeleteMs = 5000;
    QGraphicsDropShadowEffect *shadow = nullptr;

    QWidget *outerFrame = nullptr;
    QWidget *innerFrame = nullptr;
    QLabel *title = nullptr;
    QPushButton *closeBtn = nullptr;
    QWidget *header = nullptr;
    QLabel *nameHeader = nullptr;
    QLabel *startHeader = nullptr;
    QLabel *endHeader = nullptr;
    QLabel *progressHeader = nullptr;
    QLabel *operationHeader = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *contents = nullptr;
    QVBoxLayout *listLayout = nullptr;
    QWidget *footer = nullptr;
    QPushButton *openBtn = nullptr;
};
