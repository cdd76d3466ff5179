#pragma once
// Clip downloads against the emulated cloud: the playback tiles' account (a one-lens and a
// two-lens camera with SD days), players whose progress answers the test scripts, and the
// notices the cut shows.
#include "pbtile_fixture.h"

#include "06_PbVideowindows/downloadvideo.h"
#include "06_PbVideowindows/playbackdownload.h"
#include "toolWidget/custom_tip/customtip.h"
#include "qvemu_control.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>

#include <string>

namespace velkor::test {

class ClipDownloadTest : public PbTileTest
{
protected:
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<CustomTip *>(w))
                delete w;
        PbTileTest::TearDown();
    }

    // A player that names the device as a bound tile's player does.
    static void name(QVPlayer &player, const char *sn)
    {
        std::snprintf(player.mdevice.snNum, sizeof player.mdevice.snNum, "%s", sn);
    }

    // The next progress answers: "params" texts with result 0, or a bare result code.
    static void script(const std::string &params) { qvemu::control().failNext("player.crop_precent", 0, 1, params); }
    static void scriptCode(int code) { qvemu::control().failNext("player.crop_precent", code, 1); }
    static std::string percent(int p) { return "{\"downloadpercent\":" + std::to_string(p) + "}"; }

    // A cloud row polling every `ms`.
    static std::unique_ptr<DownloadVideo> row(QVPlayer *player, int ms = 30)
    {
        auto r = std::make_unique<DownloadVideo>(nullptr, QStringLiteral("Front"), QStringLiteral("2026-03-02 10:00:00"),
                                                 QStringLiteral("2026-03-02 10:00:03"), 0, player);
        r->pollThread()->setPollInterval(ms);
        return r;
    }

    static bool ended(DownloadVideo *r) { return r->getCurrVideoIsFinish() && r->pages()->currentIndex() == 1; }

    // Titles of the visible bottom-right notices.
    static QStringList toasts()
    {
        QStringList out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *tip = qobject_cast<CustomTip *>(w))
                if (tip->isVisible())
                    out << tip->titleLabel()->text();
        return out;
    }
};

} // namespace velkor::test
