// The emulated cloud's own mosquitto broker, a child process on 127.0.0.1 that dies with us.
#include "emu_mqtt.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace qvemu {

namespace {

using Clock = std::chrono::steady_clock;

// True only for a non-empty path that stat can resolve to a regular file the process may execute;
// stat follows symbolic links, so a link to the program also counts.
bool executable(const std::string &path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// A port the kernel hands out on 127.0.0.1, free at the time of asking.
int freeLoopbackPort()
{
    // Binding to port 0 makes the kernel pick a free port, and getsockname reads the pick back.
    // The socket is closed again so the broker can bind that port itself. Any failure returns 0,
    // which launch reports as no free port.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// One blocking TCP connect to the loopback port; success means something listens there. launch
// polls this to learn when the broker is ready.
bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Ends the child: TERM, then KILL after a bound; always reaped.
void endChild(pid_t pid)
{
    // -1 marks "no child", and kill with 0 or a negative pid would signal a whole process group or
    // every process, so such values are never passed on.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    // Polls every 5 ms for up to 3 s; waitpid returns the pid once the child has exited and been
    // reaped, so only a child that ignores TERM gets KILL.
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < until) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

std::string findMosquitto()
{
    // A set variable wins even when it names nothing executable; then the search returns "" and
    // PATH is not tried.
    if (const char *named = std::getenv("VELKOR_MOSQUITTO"))
        return executable(named) ? named : "";
    std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The extra folders come last, so PATH is searched first. For example, a PATH of "/usr/bin:"
    // gives an empty entry, which the loop below skips rather than testing "/mosquitto".
    dirs += ":/usr/sbin:/usr/local/sbin";
    std::stringstream in(dirs);
    for (std::string d; std::getline(in, d, ':');)
        if (!d.empty() && executable(d + "/mosquitto"))
            return d + "/mosquitto";
    return "";
}

MqttBroker &MqttBroker::get()
{
    // Built on first use and destroyed at process exit, when the destructor ends the child and
    // removes its folder.
    static MqttBroker b;
    return b;
}

MqttBroker::~MqttBroker()
{
    endChild(pid);
    // Removes only the two files launch writes; rmdir removes only an empty folder, so it fails if
    // anything else was left there.
    if (!dir.empty()) {
        ::unlink((dir + "/mosquitto.conf").c_str());
        ::unlink((dir + "/mosquitto.log").c_str());
        ::rmdir(dir.c_str());
    }
}

bool MqttBroker::ensureStarted(std::string *why)
{
    std::lock_guard<std::mutex> lock(m);
    // With WNOHANG, waitpid returns 0 only while the child still runs. Any other result means it
    // is gone and must be launched again.
    if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0)
        return true;
    pid = -1;
    // Once a launch has succeeded, brokerPort is nonzero, so every restart reuses that port and
    // settings already handed out stay valid. Only the first launch asks the kernel, and why keeps
    // the reason of the last attempt.
    for (int attempt = 0; attempt < 3; ++attempt) // the kernel's port may be taken meanwhile
        if (launch(brokerPort ? brokerPort : freeLoopbackPort(), why))
            return true;
    return false;
}

bool MqttBroker::start(std::string *why)
{
    return ensureStarted(why);
}

bool MqttBroker::stop()
{
    std::lock_guard<std::mutex> lock(m);
    // Returns false when no child is recorded. brokerPort is kept, so a later start relaunches on
    // the same port.
    if (pid <= 0)
        return false;
    endChild(pid);
    pid = -1;
    return true;
}

bool MqttBroker::running()
{
    std::lock_guard<std::mutex> lock(m);
    // A child that has exited is reaped here. Later calls then get -1 from waitpid and still
    // report false until ensureStarted resets pid.
    return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0;
}

int MqttBroker::port()
{
    std::lock_guard<std::mutex> lock(m);
    return brokerPort;
}

// Called with m held. binary and dir are found once and reused by every later launch.
bool MqttBroker::launch(int port, std::string *why)
{
    if (binary.empty())
        binary = findMosquitto();
    if (binary.empty()) {
        if (why)
            *why = "no mosquitto program found";
        return false;
    }
    if (port <= 0) {
        if (why)
            *why = "no free port on 127.0.0.1";
        return false;
    }
    if (dir.empty()) {
        const char *tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp rewrites the trailing X's in place, which is
        // why it gets the string's own buffer.
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/velkor-mqtt-XXXXXX";
        if (!::mkdtemp(&tmpl[0])) {
            if (why)
                *why = "no folder for the broker's configuration";
            return false;
        }
        dir = tmpl;
    }
    const std::string conf = dir + "/mosquitto.conf";
    {
        // Rewritten on every launch, with truncation, so the listener line always carries this
        // attempt's port.
        std::ofstream out(conf, std::ios::trunc);
        const passwd *pw = ::getpwuid(::geteuid());
        // Loopback only; the cloud checks the session before the SDK connects.
        out << "listener " << port << " 127.0.0.1\n"
            << "allow_anonymous true\n"
            << "persistence false\n"
            << "log_dest file " << dir << "/mosquitto.log\n";
        if (pw && pw->pw_name)
            out << "user " << pw->pw_name << "\n"; // run as ourselves, never switch users
        if (!out) {
            if (why)
                *why = "cannot write " + conf;
            return false;
        }
    }
    // Taken before fork so the child can tell whether its parent died before PR_SET_PDEATHSIG took
    // effect.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        if (why)
            *why = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the process that runs the cloud
        // If the parent exited between fork and prctl, the child has been reparented and no death
        // signal will come, so it quits at once.
        if (::getppid() != parent)
            ::_exit(127);
        // The broker's standard streams go to /dev/null; its own messages go to the log file named
        // in the configuration.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execl(binary.c_str(), binary.c_str(), "-c", conf.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    const auto until = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < until) {
        // A child that has already exited, for example because the port was taken, fails this
        // attempt. ensureStarted then tries again with a new kernel port if none is recorded yet.
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            if (why)
                *why = "mosquitto ended at start (see " + dir + "/mosquitto.log)";
            return false;
        }
        if (accepts(port)) {
            // pid and brokerPort are recorded only once the port accepts a connection, so port()
            // stays 0 until a broker has really listened.
            pid = child;
            brokerPort = port;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // On timeout the child is ended and reaped rather than left running unrecorded.
    endChild(child);
    if (why)
        *why = "mosquitto did not listen within 5 s";
    return false;
}

} // namespace qvemu
