// Shared main for tests that need Qt: one offscreen QApplication for the whole process.
#include "tsan_qt.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Set when code under test told the application to end (the client does on restart and close).
std::atomic<bool> g_toldToEnd{false};

template <typename F>
F qtCall(const char *name)
{
    void *p = dlsym(RTLD_NEXT, name);
    if (!p) {
        std::fprintf(stderr, "test_main: %s not found in Qt\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(p);
}

void realExit(int code)
{
    static auto fn = qtCall<void (*)(int)>("_ZN16QCoreApplication4exitEi");
    fn(code);
}

// Once told to end, every nested event loop of the thread (QSignalSpy::wait, a dialog's exec)
// returns at once until QCoreApplication::exec() runs again. The tests share one process when run
// together: a short exec() after such a test gives the next one working event loops.
class ApplicationEndedByATest : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo &) override
    {
        if (!g_toldToEnd.exchange(false))
            return;
        QTimer::singleShot(0, qApp, [] { realExit(0); });
        QCoreApplication::exec();
        g_toldToEnd = false;
    }
};

} // namespace

// The executable's own definitions: our libraries reach them through the PLT; Qt's are called on.
void QCoreApplication::exit(int returnCode)
{
    g_toldToEnd = true;
    realExit(returnCode);
}

void QCoreApplication::quit()
{
    g_toldToEnd = true;
    static auto fn = qtCall<void (*)()>("_ZN16QCoreApplication4quitEv");
    fn();
}

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#ifdef VELKOR_TSAN
    TsanApplication app(argc, argv);
#else
    QApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ApplicationEndedByATest);
    return RUN_ALL_TESTS();
}
