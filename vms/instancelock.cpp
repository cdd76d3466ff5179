#include "instancelock.h"

#include "toolWidget/languagetranslator.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLocale>
#include <QLockFile>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace velkor {

namespace {

const QByteArray kShow = "show\n";
const QByteArray kShown = "shown\n";

// The socket sits in the home folder itself, so only its owner can reach it; a home whose path is
// too long for a socket name uses a name derived from it in the temporary folder.
QString socketName(const QString &home)
{
    const QString canonical = QFileInfo(home).canonicalFilePath().isEmpty() ? QDir(home).absolutePath()
                                                                            : QFileInfo(home).canonicalFilePath();
    const QString inHome = QDir(canonical).filePath(QStringLiteral("velkor.sock"));
    if (QFile::encodeName(inHome).size() < 100)
        return inHome;
    return QStringLiteral("velkor-") +
           QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(canonical), QCryptographicHash::Sha256)
                                   .toHex()
                                   .left(32));
}

} // namespace

bool claimHome(const QString &home, int waitMs)
{
    static std::unique_ptr<QLockFile> held;
    QDir().mkpath(home);
    auto lock = std::make_unique<QLockFile>(QDir(home).filePath(QStringLiteral("velkor.lock")));
    // Only a dead owner makes the lock stale: a long-running client keeps it however old.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(waitMs)) {
        qint64 pid = 0;
        QString host, app;
        lock->getLockInfo(&pid, &host, &app);
        qWarning().noquote() << "another client already runs with the home folder" << home << "(process" << pid
                             << "); this one ends";
        return false;
    }
    held = std::move(lock);
    return true;
}

void listenForSecondStarts(const QString &home, std::function<void()> bringForward)
{
    static QLocalServer *server = nullptr;
    if (server)
        return;
    const QString name = socketName(home);
    // The home's lock is ours: a socket left behind belongs to a client that no longer runs.
    QLocalServer::removeServer(name);
    server = new QLocalServer(qApp);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        qWarning() << "second starts cannot reach this client:" << server->errorString();
        return;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [bringForward] {
        while (QLocalSocket *peer = server->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            // A peer that never sends its request is dropped after a while.
            QTimer::singleShot(5000, peer, [peer] { peer->abort(); });
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer, bringForward] {
                if (!peer->canReadLine())
                    return;
                if (peer->readLine(64) != kShow) {
                    peer->abort();
                    return;
                }
                qDebug() << "a second start on this home: window brought forward";
                bringForward();
                peer->write(kShown);
                peer->flush();
                peer->disconnectFromServer();
            });
        }
    });
}

bool askRunningClientForward(const QString &home, int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    auto left = [&clock, waitMs] { return int(qMax<qint64>(0, waitMs - clock.elapsed())); };
    QLocalSocket socket;
    // A client that is still starting may not listen yet: ask again until the time is up.
    for (;;) {
        socket.connectToServer(socketName(home));
        if (socket.waitForConnected(left()))
            break;
        socket.abort();
        if (left() == 0)
            return false;
        QThread::msleep(200);
    }
    socket.write(kShow);
    if (!socket.waitForBytesWritten(left()))
        return false;
    QByteArray answer;
    while (!answer.endsWith('\n') && answer.size() < 64 && left() > 0 && socket.waitForReadyRead(left()))
        answer += socket.readAll();
    return answer == kShown;
}

void showAlreadyRunningNotice(int showMs)
{
    // The settings belong to the running client and are not read here: the system's language.
    auto *translator = new QTranslator(qApp);
    const QStringList languages = QLocale::system().uiLanguages();
    const bool korean = !languages.isEmpty() && languages.first().startsWith(QLatin1String("ko"));
    const LanguageTranslator::Choice c = LanguageTranslator::choose(korean ? 2 : -1, languages);
    if (c.valid && translator->load(c.qmPath))
        QCoreApplication::installTranslator(translator);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Velkor"),
                    QCoreApplication::translate("SecondStart", "Velkor 已在运行"), QMessageBox::Ok);
    box.setInformativeText(
        QCoreApplication::translate("SecondStart", "同一文件夹只能运行一个客户端，请在任务栏或托盘中打开正在运行的窗口。"));
    QTimer::singleShot(showMs, &box, &QMessageBox::accept);
    box.exec();
}

} // namespace velkor
