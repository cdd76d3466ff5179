/*
 * Formats Qt messages and platform log lines, enciphers them or filters them in clear mode, and
 * writes them to a FILE stream, standard output by default. A log file is created through QFile
 * and the stream is then reopened onto its path, so later writes to that stream land in the file.
 * While file output is on, each Qt message compares dates and starts a new file when the day
 * changes. One recursive mutex serialises file switches and writes; the constructor registers the
 * platform callback.
 */
#include "vmslog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QThread>
#include <QVector>
#include <QtEndian>

#include <cstring>

#include "config/configinfo.h"
#include "config/storeevents.h"
#include "kes_platform_log.h"
#include "toolWidget/encryption.h"


VmsLog *VmsLog::_instance = nullptr;

namespace {

const char kLogDir[] = "./log";
const char kEncryptedPrefix[] = "[ENCRYPTED] ";

QByteArray levelMark(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "D ";
    case QtWarningMsg: return "W ";
    case QtCriticalMsg: return "E";
    case QtFatalMsg: return "E";
    case QtInfoMsg: return "I";
    }
    return " ";
}

// Read afresh for every line, so the switch takes effect with the next one. A line logged while
// the settings themselves are being made keeps to the clear-mode filter.
bool encryptionSwitchOn()
{
    // A nested call on the same thread, made while the configuration is still being read, returns
    // false instead of reading it again.
    thread_local bool reading = false;
    if (reading)
        return false;
    reading = true;
    const bool on = ConfigInfo::GetInstance()->getConfigLogEncryptEnabled();
    reading = false;
    return on;
}

// Enciphered lines need the file key; without one the sink keeps to the clear-mode filter
// rather than write lines that only look enciphered.
bool encryptionEnabled() { return encryptionSwitchOn() && encryption::hasFileKey(); }

// What happened to the stored settings is written in clear mode too: it names files, no secret.
bool isStoreLine(const QMessageLogContext &context)
{
    // A message without a category is not a store line; categories are compared by name as
    // strings.
    return context.category && std::strcmp(context.category, velkor::lcStore().categoryName()) == 0;
}
} // namespace

VmsLog *VmsLog::instance()
{
    // The first call is made on the GUI thread during start-up, before other threads log.
    if (!_instance)
        _instance = new VmsLog;
    return _instance;
}

VmsLog::VmsLog()
{
    // Platform lines reach platformLine from here on; creatFile does nothing yet, because
    // toFileEnabled starts false.
    kes_set_callback(&my_log_callback);
    creatFile();
}

void VmsLog::setClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_clock = std::move(clock);
}

void VmsLog::setOutputStream(FILE *stream)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_out = stream;
}

QDateTime VmsLog::now() const
{
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

QString VmsLog::currentFileName() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return file.fileName();
}

QString VmsLog::fileNameFor(const QDateTime &createdAt)
{
    // A fixed locale keeps the name independent of the system locale, giving names of the form
    // vms-yyyy-MM-dd_HH-mm-ss.log.
    return QStringLiteral("./log/vms-")
           + QLocale(QLocale::Chinese, QLocale::China).toString(createdAt, QStringLiteral("yyyy-MM-dd_HH-mm-ss"))
           + QStringLiteral(".log");
}

QByteArray VmsLog::formatLine(const QDateTime &now, qint64 pid, qint64 tid, QtMsgType type,
                              const QMessageLogContext &context, const QString &msg)
{
    // Drops everything from the first NUL byte on: the text "ab\0cd" is logged as "ab".
    QByteArray text = msg.toUtf8();
    const int zero = text.indexOf('\0');
    if (zero >= 0)
        text.truncate(zero);

    QByteArray line = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
    line += ' ';
    line += QStringLiteral("[%1:%2]").arg(pid).arg(tid).toUtf8();
    line += ' ';
    line += levelMark(type);
    line += ' ';
    line += text;
    line += QStringLiteral(" [%1:%2]")
                .arg(QString::fromUtf8(context.file ? context.file : ""))
                .arg(context.line)
                .toUtf8();
    return line;
}

QByteArray VmsLog::encipherLine(const QByteArray &line)
{
    // Rounded up to whole 32-bit words: a 10-byte line fills 3 words, the last 2 bytes staying
    // zero.
    const int words = (line.size() + 3) / 4;
    QVector<uint32_t> buffer(words, 0);
    if (words > 0)
        memcpy(buffer.data(), line.constData(), size_t(line.size()));
    // Little-endian words whatever the host, as in the stored files.
    for (uint32_t &w : buffer)
        w = qFromLittleEndian(w);
    encryption::xxtea_encrypt(buffer.data(), uint32_t(words));
    for (uint32_t &w : buffer)
        w = qToLittleEndian(w);
    const QByteArray raw(reinterpret_cast<const char *>(buffer.constData()), words * 4);
    return QByteArray(kEncryptedPrefix) + raw.toBase64();
}

void VmsLog::toFile(bool enabled)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    toFileEnabled = enabled;
    // Turning the file on starts a new file at once; turning it off leaves the stream where it
    // points.
    if (enabled)
        creatFileLocked();
}

void VmsLog::creatFile()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    creatFileLocked();
}

void VmsLog::creatFileLocked()
{
    if (!toFileEnabled)
        return;
    QDir dir(QString::fromLatin1(kLogDir));
    if (!dir.exists())
        QDir().mkpath(QString::fromLatin1(kLogDir));
    createdAt = now();
    const QString name = fileNameFor(createdAt);
    // Goes to the previous destination: the switch happens below.
    qDebug().noquote().nospace() << "create log file : " << name;
    file.setFileName(name);
    // QFile only creates the file and sets owner-only permissions; its handle is closed again in
    // printRedirect2File.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    printRedirect2File();
}

void VmsLog::printRedirect2File()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    file.close();
    fflush(m_out);
    const QByteArray path = QFile::encodeName(file.fileName());
    // Mode "wb+" truncates, so reopening a name already in use starts that file empty; an empty
    // name leaves the stream on its current target.
    if (!path.isEmpty())
        freopen(path.constData(), "wb+", m_out);
}

void VmsLog::writeLocked(const QByteArray &line, bool flush)
{
    QByteArray out = line;
    out += '\n';
    fwrite(out.constData(), 1, size_t(out.size()), m_out);
    if (flush)
        fflush(m_out);
}

void VmsLog::Message(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    const qint64 tid = qint64(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // With Qt's numbering debug 0, warning 1, critical 2, fatal 3, info 4, clear mode drops debug,
    // warning and critical lines unless they are store lines; enciphered mode keeps every line.
    QByteArray line = formatLine(now(), QCoreApplication::applicationPid(), tid, type, context, msg);
    if (encryptionEnabled())
        line = encipherLine(line);
    else if (int(type) < int(QtFatalMsg) && !isStoreLine(context))
        return;

    if (toFileEnabled) {
        const QDate today = now().date();
        // A line stamped on a later day than the file's creation closes it and starts a file named
        // for the new time.
        if (createdAt.date() != today) {
            file.close();
            creatFileLocked();
        }
        writeLocked(line, true);
    } else {
        // Without a log file the line may stay in the stream's buffer.
        writeLocked(line, false);
    }
}

void VmsLog::platformLine(int level, const char *text)
{
    QByteArray line = text ? QByteArray(text) : QByteArray();
    // Filtering and enciphering run before the lock; only the write is serialised.
    if (encryptionEnabled())
        line = encipherLine(line);
    else if (level < 3)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    writeLocked(line, true);
}

void VmsLog::clearLog()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const QString old = file.fileName();
    if (file.isOpen())
        file.close();
    // With file output off no new file is made, the name stays the same and nothing is removed.
    creatFileLocked();
    // Within the same second the new file carries the old name: it must survive.
    if (!old.isEmpty() && old != file.fileName())
        QFile::remove(old);
}

void my_log_callback(int level, const char *unused, const char *text)
{
    Q_UNUSED(unused)
    VmsLog::instance()->platformLine(level, text);
}
