#pragma once
// Clip download of a timeline range for the playback page: the range chosen with the clip-range
// frame is cut out of the current cloud camera's SD-card recordings into MP4 files in the
// download folder, with a row in the download list once the SDK has answered. The page owns one
// of these, hands it the current tile and device with each request, and lets it show and hide
// the download list. Only cloud cameras are cut; a LAN camera in the tile changes nothing.
//
// Everything runs on the GUI thread, the SDK's answer to the cut included.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "qvplayer.h"

class PlayBackLabel;
class PlaybackDownload;
class QWidget;

namespace pbclip {

// A range whose start and end fall on different local dates ends at 23:59:59 of the start's
// date. False when nothing is left of the range (end not after start).
bool clampRange(qint64 start, qint64 *end);

// The clip start for a requested range over a day table (latest record first): inside a
// record the start stays, in a gap it moves to the later record's start, outside the day's
// records it becomes the earliest record's start unless the end lies before that record's
// end. False when the clip cannot be cut.
bool clipStart(const video_time_t *table, int count, qint64 start, qint64 end, qint64 *clip);

} // namespace pbclip

class PbClipDownload : public QObject
{
    Q_OBJECT
public:
    // `page` parents the download list window.
    explicit PbClipDownload(QWidget *page);
    // Destroys the list window, so every row has stopped polling its player before the page
    // lets its tiles (and their players) go.
    ~PbClipDownload() override;

    // The tiles whose downloadFinish slot hears of ended downloads.
    void setTiles(const QList<PlayBackLabel *> &tiles);

    // One request from the timeline: the current tile with its cloud device (null when none),
    // whether the tile shows a LAN camera, the page's event-only filter and the range (UTC).
    void pbStartDownloadVideo(PlayBackLabel *tile, QVDevice *device, bool lanCamera, bool eventOnly,
                              int start_time, int end_time);

    PlaybackDownload *listWindow() const;
    // The list window, created (hidden) when it does not exist yet.
    PlaybackDownload *ensureListWindow();
    // The bottom-right notice of a download that started; its button shows the list.
    void showDownloadingNotice();
    // A notice with only a title (a refused request).
    static void toast(const QString &title);

    // How long a cut waits for the SDK's answer before the tile is freed and the cut reported
    // failed.
    static constexpr int kCutAnswerMaxMs = 20000;
    void setCutAnswerLimit(int ms) { cutAnswerMaxMs = ms; }

public slots:
    // The tool bar's download button: the list window, created when needed, shown.
    void displayDownloadWgt();
    // The list's close button: the window is hidden, never destroyed before the page.
    void destoryDownloadWgt();

private:
    void placeListWindow();
    void connectTiles();
    void cut(PlayBackLabel *tile, QVDevice *device, qint64 clipStart, qint64 end);

    QWidget *page;
    QPointer<PlaybackDownload> pb_load_wgt;
    QList<QPointer<PlayBackLabel>> pbLabList;
    int cutAnswerMaxMs = kCutAnswerMaxMs;
};
