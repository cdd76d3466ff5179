#pragma once
// Shared by the device-add page tests: a working directory with the shipped sheets, the open
// windows of one class, and a recording stand-in for the LAN registry's namer.
#include "04_DeviceAdd/devicenamer.h"
#include "home_test.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace velkor::test {

// Records renames; knows one registry record (kRecord) whose camera has the id kCamera.
class FakeNamer : public DeviceNamer
{
public:
    static constexpr quint64 kRecord = 0x5000;
    static constexpr quint64 kCamera = 0x5010;
    QStringList calls; // "camera:<name>" or "nvr:<name>"

    quint64 renameCamera(quint64 record, const QString &name) override
    {
        calls << "camera:" + name;
        return record == kRecord ? kCamera : 0;
    }
    quint64 renameNvr(quint64 record, const QString &name) override
    {
        calls << "nvr:" + name;
        return record == kRecord ? kRecord : 0;
    }
};

class DeviceAddTest : public HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        DeviceNamer::install(&namer);
        for (QWidget *w : QApplication::topLevelWidgets())
            before << w;
    }
    // The windows the test opened go; those of earlier tests in the process are theirs.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!before.contains(w))
                w->deleteLater();
        flush();
        DeviceNamer::install(nullptr);
        HomeTest::TearDown();
    }

    // Runs pending deletions of windows that closed.
    static void flush()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class T>
    static QList<T *> openWindows()
    {
        QList<T *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
                out << t;
        return out;
    }

    FakeNamer namer;
    QList<QPointer<QWidget>> before;
};

} // namespace velkor::test
