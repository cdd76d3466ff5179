#pragma once
// The clip side of the events panel: each event's HLS playlist in the day's video folder
// (segment addresses, or local segment files for multi-lens and csf devices, fetched in the
// background and written into the playlist as they arrive) and the MP4 export queued to the
// export worker. Runs on the GUI thread; the panel owns one.
#include "alarmrecord.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

#include <string>
#include <vector>

class DownloadDetectThread;

class AlarmClipWriter : public QObject
{
    Q_OBJECT
public:
    explicit AlarmClipWriter(QObject *parent = nullptr);
    ~AlarmClipWriter() override;

    // Multi-lens and csf devices list local segment files.
    void setDeviceKinds(bool multiLens, bool csf);
    bool localSegments() const { return m_multiLens || m_csf; }

    // The playlist text, or a null text when the clip cannot be listed (no segments, a segment
    // without an http(s) address, or, for local segments, an address without a segment name).
    QString generateM3U8Content(const QList<videoUrlInfo> &segments, const QString &clipBase, const QString &playlistPath);
    // The local file of a segment; starts its download when it is not there yet.
    QString getM3U8LocalUrl(const QString &url, const QString &clipBase, const QString &playlistPath);
    // Puts the local path in place of the address in the playlist, unless it is already there.
    static void updateM3U8File(const QString &url, const QString &localPath, const QString &playlistPath);
    // Writes the playlist text followed by one line feed; false when the file cannot be written.
    static bool writePlaylist(const QString &playlistPath, const QString &text);

    // Builds and queues an export job (the worker starts with the first one). False, with
    // nothing queued, when a path is empty.
    bool downloadMp4FromM3U8ByFFmpeg(bool copyAudio, bool copyVideo, int frameRate, const QString &mp4Path,
                                     const QString &inputPath, int vNumber, const QString &key);
    // The command line of an export into tempPath.
    static std::vector<std::string> exportArgs(bool copyAudio, bool copyVideo, int frameRate, const QString &inputPath,
                                               int vNumber, const QString &key, const QString &tempPath);
    // A temporary name of its own beside the final MP4.
    static QString tempPathFor(const QString &mp4Path);

    static QString analysisMP4PathUrl(const QString &path);
    static QStringList analysisImagePathUrl(const QString &path);

    DownloadDetectThread *exportWorker() const { return m_worker; }
    int downloadsStarted() const { return m_downloads; }

private:
    bool m_multiLens = false;
    bool m_csf = false;
    QMutex m_playlistMutex; // guards the rewrite of a playlist when a segment arrives
    DownloadDetectThread *m_worker = nullptr;
    int m_downloads = 0;
};
