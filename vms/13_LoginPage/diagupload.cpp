/*
 * Runs the diagnostics upload for one folder kind. start claims the running flag and runs
 * performZipping on a worker thread, which sweeps old archives, zips the folder and queues
 * zipFinished back to this object's thread. onZipFinished asks for credentials with a bounded
 * wait, onToken reads the archive and puts it, and end clears the flag and emits finished on every
 * exit. Traits holds each kind's folder, names, messages and key prefix; m_packed carries the list
 * of zipped files from the worker to the clean-up after a successful upload.
 */
#include "diagupload.h"

#include "13_LoginPage/boundedanswer.h"
#include "vmslog.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

struct Traits
{
    const char *folder;
    const char *prefix;
    const char *emptyMessage;
    const char *zipFailMessage;
    const char *tokenFailMessage; // null: ends silently
    const char *keyPrefix;
    const char *successMessage;
};

// Any kind other than Log gets the dump traits; the log traits' null tokenFailMessage makes a
// refused credential request end without a line.
const Traits &traitsOf(DiagnosticsUpload::Kind kind)
{
    static const Traits log{"/log/", "log_", "log 文件夹为空，无需打包", "日志打包失败", nullptr,
                            "common/app/config/log/mac/", "上传成功"};
    static const Traits dump{"/crash/", "dump_", "crash 文件夹为空，无需打包", "dump文件打包失败",
                             "获取OSS token失败", "common/app/config/dump/mac/", "dump文件上传成功"};
    return kind == DiagnosticsUpload::Log ? log : dump;
}

struct ZipOutcome
{
    bool success = false;
    QString zipPath, name, folder;
    QList<PackedFile> packed;
};

} // namespace

DiagnosticsUpload::DiagnosticsUpload(Kind kind, TokenRequest requestToken, std::function<qint64()> userId,
                                     QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_requestToken(std::move(requestToken))
    , m_userId(std::move(userId))
{
    // zipFinished is only emitted from the lambda queued in performZipping, so onZipFinished runs
    // on this object's thread.
    connect(this, &DiagnosticsUpload::zipFinished, this, &DiagnosticsUpload::onZipFinished);
    if (kind == Log)
        connect(this, &DiagnosticsUpload::uploadSucceeded, this, &DiagnosticsUpload::removeZipAndDir);
    else
        connect(this, &DiagnosticsUpload::uploadSucceeded, this, [this](QString zip, QString) {
            removeZip(zip);
            removePackedFiles(m_packed);
            m_packed.clear();
        });
}

DiagnosticsUpload::~DiagnosticsUpload()
{
    if (m_worker.joinable())
        m_worker.join(); // only touches files; its queued answer dies with this object
}

QString DiagnosticsUpload::archiveName(Kind kind, const QDateTime &localTime)
{
    // Uses a 24-hour clock, so two runs in the same second give the same archive name.
    return QString::fromUtf8(traitsOf(kind).prefix) + localTime.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"))
           + QStringLiteral(".zip");
}

QString DiagnosticsUpload::objectKey(Kind kind, qint64 userId, const QString &archiveName)
{
    // objectKey(Dump, 42, "dump_A.zip") gives "common/app/config/dump/mac/39/42/dump_A.zip".
    return QString::fromUtf8(traitsOf(kind).keyPrefix) + QStringLiteral("39/") + QString::number(userId)
           + QLatin1Char('/') + archiveName;
}

QString DiagnosticsUpload::folderOf(Kind kind)
{
    // Resolved against the process's current directory at call time, so changing that directory
    // moves the folder that is zipped.
    return QDir::currentPath() + QString::fromUtf8(traitsOf(kind).folder);
}

bool DiagnosticsUpload::start()
{
    bool expected = false;
    // Only one caller can flip the flag from false to true; a second start while a run is active
    // leaves the worker alone.
    if (!m_running.compare_exchange_strong(expected, true)) {
        qDebug() << "upload already running:" << folderOf(m_kind);
        return false;
    }
    if (m_worker.joinable())
        m_worker.join(); // the previous run's worker ended before its answer was queued
    m_worker = std::thread([this]() { performZipping(); });
    return true;
}

void DiagnosticsUpload::performZipping()
{
    const Traits &t = traitsOf(m_kind);
    ZipOutcome out;
    out.folder = folderOf(m_kind);
    out.name = archiveName(m_kind, QDateTime::currentDateTime());
    out.zipPath = out.folder + out.name;

    // An empty folder resets out, so zipFinished carries false and empty paths; onZipFinished then
    // also logs the zip-fail message and ends the run.
    if (plainFilesIn(out.folder).isEmpty()) {
        qDebug() << t.emptyMessage;
        out = ZipOutcome();
    } else {
        // Archives left by earlier attempts are only copies: the files they hold are still here.
        const QFileInfoList zips = QDir(out.folder).entryInfoList({QStringLiteral("*.zip")}, QDir::Files, QDir::Unsorted);
        for (const QFileInfo &z : zips) {
            if (!z.exists())
                continue;
            if (QFile::remove(z.absoluteFilePath()))
                qDebug() << "已删除 ZIP 文件：" << z.absoluteFilePath();
            else
                qDebug() << "无法删除 ZIP 文件：" << z.absoluteFilePath();
        }
        // zipFolder records each file it packed; only those files are removed after a successful
        // upload.
        out.success = zipFolder(out.folder, out.zipPath, &out.packed);
        if (m_kind == Dump) {
            if (out.success)
                qDebug() << "dump文件夹打包成功！输出路径：" << out.zipPath;
            else
                qDebug() << "dump打包失败！";
        }
    }
    // m_packed is assigned inside the queued lambda, so it is only written on the object's thread.
    QMetaObject::invokeMethod(this, [this, out]() {
        m_packed = out.packed;
        emit zipFinished(out.success, out.zipPath, out.name, out.folder);
    }, Qt::QueuedConnection);
}

void DiagnosticsUpload::onZipFinished(bool success, QString zipPath, QString archiveName, QString folder)
{
    if (!success) {
        qDebug() << traitsOf(m_kind).zipFailMessage;
        end(false);
        return;
    }
    QPointer<DiagnosticsUpload> self(this);
    // An unanswered request must not block this upload kind for the rest of the run: it ends as
    // a refusal, and the archive's files stay for the next attempt.
    m_requestToken(cloudlogic::boundAnswer<int, const std::string &>(
        this, kTokenAnswerMaxMs, "storage credentials",
        [self, zipPath, archiveName, folder](int code, const std::string &text) {
            // self becomes null if this object is destroyed before the credentials arrive, and the
            // answer is then ignored.
            if (self)
                self->onToken(code, text, zipPath, archiveName, folder);
        },
        [self, zipPath, archiveName, folder] {
            // The timeout reports code -1, which onToken treats like any other refusal.
            if (self)
                self->onToken(-1, std::string(), zipPath, archiveName, folder);
        }));
}

void DiagnosticsUpload::onToken(int code, const std::string &text, const QString &zipPath, const QString &name,
                                const QString &folder)
{
    const Traits &t = traitsOf(m_kind);
    // Only 1001 counts as granted; any other code, including the timeout's -1, clears the running
    // flag so a later start can retry.
    if (code != 1001) {
        if (t.tokenFailMessage)
            qDebug() << t.tokenFailMessage;
        end(false);
        return;
    }
    const cloudupload::OssCredentials creds = cloudupload::parseCredentials(text);
    // Without a userId callback the key uses user id 0.
    const QString key = objectKey(m_kind, m_userId ? m_userId() : 0, name);
    QFile archive(zipPath);
    if (!archive.open(QIODevice::ReadOnly)) {
        // Never report an empty upload as a success.
        qDebug() << "无法打开 ZIP 文件：" << zipPath;
        end(false);
        return;
    }
    // The whole archive is held in memory and then copied into a std::string for the request body.
    const QByteArray body = archive.readAll();
    archive.close();
    cloudupload::logTarget(creds, key);
    cloudupload::putObject(creds, key.toStdString(), body.toStdString(), this,
                           [this, zipPath, folder](const objectstorage::PutObjectOutcome &o) {
        if (!o.success) {
            QFile::remove(zipPath); // the files it holds stay for the next run
            end(false);
            return;
        }
        qDebug() << traitsOf(m_kind).successMessage << zipPath;
        // uploadSucceeded is emitted before end and reaches this object's clean-up slot directly,
        // so the files are removed before finished is emitted; the archive itself goes 100 ms
        // later.
        emit uploadSucceeded(zipPath, folder);
        end(true);
    });
}

void DiagnosticsUpload::end(bool uploaded)
{
    // finished is emitted for every outcome, after the flag is cleared, so a slot connected to it
    // can call start again.
    m_running = false;
    emit finished(uploaded);
}

void DiagnosticsUpload::removeZip(QString zipPath)
{
    qDebug() << "Attempting to delete file:" << zipPath;
    QFileInfo info(zipPath);
    if (!info.exists()) {
        qDebug() << "File does not exist.";
        return;
    }
    if (!info.isFile()) {
        qDebug() << "Not a regular file.";
        return;
    }
    // If the archive cannot be opened for reading, no deletion is scheduled.
    QFile probe(zipPath);
    if (!probe.open(QIODevice::ReadOnly)) {
        qDebug() << "Could not open file for read, might be locked.";
        return;
    }
    probe.close();
    // The deletion is tied to this object, so it is dropped if the object is destroyed within the
    // 100 ms.
    QTimer::singleShot(100, this, [zipPath]() {
        QFile f(zipPath);
        if (!f.exists())
            return;
        if (f.remove()) {
            qDebug() << "File deleted successfully.";
        } else {
            qDebug() << "Failed to delete file:" << zipPath;
            qDebug() << "Error:" << f.errorString();
        }
    });
}

void DiagnosticsUpload::removeZipAndDir(QString zipPath, QString dirPath)
{
    Q_UNUSED(dirPath)
    removeZip(zipPath);
    // Start a new log file (unless it would reuse the current name within the same second),
    // so that the packed one is no longer written and can go.
    VmsLog *log = VmsLog::instance();
    // Calling creatFile within the same second would reuse the current file name, so a new log
    // file is started only when the name for now differs from the current one.
    if (VmsLog::fileNameFor(QDateTime::currentDateTime()) != log->currentFileName())
        log->creatFile();
    // The current log file name is passed so that the file now being written is kept.
    removePackedFiles(m_packed, log->currentFileName());
    m_packed.clear();
}

void removeDir(const QString &dirPath)
{
    QDir dir(dirPath);
    if (dir.exists())
        dir.removeRecursively();
}
