#pragma once
// A test home with the shipped rc/ and qss/ folders and the demo cloud, with the SDK's answers
// switched onto the test's thread as start-up does.
#include "home_test.h"

#include "qvemu_control.h"
#include "qvplayer.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace velkor::test {

class SessionTest : public HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        qvemu::control().loadDemo();
        qvplayer_init();
        makeQvPlayerCallbackOnCurrentThread();
        makeQvHttpCallbackOnCurrentThread();
        makeAovPlayerLoginOnCurrentThread();
    }

    // Journal lines of calls to `name`.
    static std::vector<std::string> calls(const std::string &name)
    {
        std::vector<std::string> out;
        const std::string key = " call " + name;
        for (const std::string &line : qvemu::control().journal()) {
            const size_t at = line.find(key);
            const size_t end = at + key.size();
            if (at != std::string::npos && (end == line.size() || line[end] == ' '))
                out.push_back(line);
        }
        return out;
    }

    // Runs the event loop until the SDK thread is idle and its answers have been delivered.
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            qvemu::control().waitIdle(2000);
            QCoreApplication::processEvents();
        }
    }
};

} // namespace velkor::test
