/*
 * Runs a mosquitto executable as a child process for a test and publishes to it through
 * libmosquitto. start() picks a port, writes a config into the temporary folder, forks and execs
 * the broker, then polls the port until it accepts a connection. stop() sends SIGTERM and falls
 * back to SIGKILL. m_pid marks a running child, and m_port is kept after the first success so that
 * a restart reuses it.
 */
#include "mqtt_test_broker.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <mosquitto.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

namespace velkor::test {

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    return a;
}

// Binding port 0 makes the kernel choose a free port, which is read back before the socket closes.
// The port is free only at that moment, and start() retries if the broker cannot take it. Returns
// 0 on any failure.
int kernelPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(port);
    const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

QByteArray mosquittoProgram()
{
    // Returns the first executable found among these paths, or empty when none exists, in which
    // case start() returns false.
    for (const char *p : {"/usr/sbin/mosquitto", "/usr/local/sbin/mosquitto", "/usr/bin/mosquitto"})
        if (::access(p, X_OK) == 0)
            return p;
    return {};
}

} // namespace

MqttTestBroker::MqttTestBroker()
{
    mosquitto_lib_init();
}

MqttTestBroker::~MqttTestBroker()
{
    stop();
}

bool MqttTestBroker::start()
{
    if (m_pid > 0)
        return true;
    const QByteArray program = mosquittoProgram();
    if (program.isEmpty() || !m_dir.isValid())
        return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        // After one success the port stays fixed, so a restart listens where clients already
        // point. Otherwise each attempt asks the kernel for a new port.
        const int port = m_port ? m_port : kernelPort();
        const QString conf = m_dir.filePath("mosquitto.conf");
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // The user line names the effective user and is left out when that user has no passwd
        // entry.
        const passwd *pw = ::getpwuid(::geteuid());
        f.write("listener " + QByteArray::number(port) + " 127.0.0.1\n"
                "allow_anonymous true\npersistence false\nlog_type all\n"
                "log_dest file " + QFile::encodeName(m_dir.filePath("mosquitto.log")) + "\n" +
                (pw ? "user " + QByteArray(pw->pw_name) + "\n" : QByteArray()));
        f.close();
        const QByteArray confPath = QFile::encodeName(conf);
        const pid_t parent = ::getpid();
        const pid_t child = ::fork();
        if (child < 0)
            return false;
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127);
            // All three standard streams go to /dev/null, and the broker logs to the file named in
            // the config. _exit(127) runs only if execl fails.
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(program.constData(), program.constData(), "-c", confPath.constData(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        QElapsedTimer clock;
        clock.start();
        // Polls for up to 5000 ms in 10 ms steps. A timeout or an early exit leads to SIGKILL and
        // a reap, and then the next of three attempts.
        while (clock.elapsed() < 5000) {
            if (::waitpid(child, nullptr, WNOHANG) == child)
                break; // ended at start: the port was taken
            if (accepts(port)) {
                m_pid = child;
                m_port = port;
                return true;
            }
            QThread::msleep(10);
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    return false;
}

void MqttTestBroker::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000 && ::waitpid(m_pid, nullptr, WNOHANG) != m_pid)
        QThread::msleep(5);
    // The child is killed outright only if SIGTERM did not end it within 3000 ms.
    if (clock.elapsed() >= 3000) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    // m_port is kept so that start() can restart on the same port.
    m_pid = -1;
}

QByteArray MqttTestBroker::log() const
{
    QFile f(m_dir.filePath("mosquitto.log"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool MqttTestBroker::publish(const QByteArray &topic, const QByteArray &payload) const
{
    return publishTo(m_port, topic, payload);
}

bool MqttTestBroker::publishTo(int port, const QByteArray &topic, const QByteArray &payload)
{
    // This is initialised here because the static function can be called without any broker
    // object.
    mosquitto_lib_init();
    struct mosquitto *m = mosquitto_new(nullptr, true, nullptr);
    if (!m)
        return false;
    bool acked = false;
    mosquitto_user_data_set(m, &acked);
    mosquitto_publish_callback_set(m, [](struct mosquitto *, void *done, int) { *static_cast<bool *>(done) = true; });
    bool ok = mosquitto_connect(m, "127.0.0.1", port, 10) == MOSQ_ERR_SUCCESS &&
              mosquitto_publish(m, nullptr, topic.constData(), payload.size(), payload.constData(), 1, false) ==
                  MOSQ_ERR_SUCCESS;
    QElapsedTimer clock;
    clock.start();
    // Drives the client in 50 ms slices until the QoS 1 acknowledgement sets acked, a loop call
    // fails, or 5000 ms pass.
    while (ok && !acked && clock.elapsed() < 5000)
        ok = mosquitto_loop(m, 50, 1) == MOSQ_ERR_SUCCESS;
    mosquitto_disconnect(m);
    mosquitto_destroy(m);
    return ok && acked;
}

} // namespace velkor::test
