#pragma once
// The diagnostics uploads: the log folder (on request) and the crash folder (after a cloud
// login) are zipped on a worker thread, then put into object storage with short-lived
// credentials under "common/app/config/{log,dump}/mac/39/<user id>/<archive>". Local files go
// only after their upload succeeded.
#include "cloudupload.h"
#include "zipfolder.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class DiagnosticsUpload : public QObject
{
    Q_OBJECT
public:
    enum Kind { Log, Dump };
    // Asks the cloud for storage credentials; the answer (code, JSON text) comes on the GUI thread.
    using TokenRequest = std::function<void(std::function<void(int, const std::string &)>)>;

    DiagnosticsUpload(Kind kind, TokenRequest requestToken, std::function<qint64()> userId,
                      QObject *parent = nullptr);
    ~DiagnosticsUpload() override;

    Kind kind() const { return m_kind; }
    // Starts zipping on a worker thread; false (nothing started) while an upload of this kind
    // still runs.
    bool start();
    bool running() const { return m_running; }
    // The credential request ends as refused when it stays unanswered this long.
    static constexpr int kTokenAnswerMaxMs = 10000;

    // The worker body, on the calling thread: sweep old archives, zip the folder, queue
    // zipFinished.
    void performZipping();

    // "log_" / "dump_" + yyyy-MM-dd_hh-mm-ss + ".zip"
    static QString archiveName(Kind kind, const QDateTime &localTime);
    static QString objectKey(Kind kind, qint64 userId, const QString &archiveName);
    static QString folderOf(Kind kind); // below the current directory, with a trailing "/"

signals:
    void zipFinished(bool success, QString zipPath, QString archiveName, QString folder);
    // The archive reached the storage; clean-up follows on the GUI thread.
    void uploadSucceeded(QString zipPath, QString folder);
    // The pipeline ended, whatever the outcome.
    void finished(bool uploaded);

public slots:
    void onZipFinished(bool success, QString zipPath, QString archiveName, QString folder);
    // Deletes the archive 100 ms later (it may still be held open).
    void removeZip(QString zipPath);
    // Archive, then the files that went into it; a log file that was still being written starts
    // afresh and keeps the lines written after zipping.
    void removeZipAndDir(QString zipPath, QString dirPath);

private:
    void onToken(int code, const std::string &text, const QString &zipPath, const QString &name,
                 const QString &folder);
    void end(bool uploaded);

    const Kind m_kind;
    TokenRequest m_requestToken;
    std::function<qint64()> m_userId;
    std::atomic<bool> m_running{false};
    std::thread m_worker;
    QList<PackedFile> m_packed; // GUI thread only
};

// Deletes a folder and all it holds when it exists.
void removeDir(const QString &dirPath);
