#pragma once
// The whole playback page over the emulated cloud: the page's own tiles, tool bar, timeline and
// calendars, signed in with the playback tile fixture's account (CAM1 records on 2 March 2026).
#include "pbtile_fixture.h"

#include "02_PbDeviceTree/pbdevicetree.h"
#include "06_PbVideowindows/cuatomcalendar.h"
#include "06_PbVideowindows/pbvideowindows.h"
#include "06_PbVideowindows/playbacksetting.h"
#include "06_PbVideowindows/playbackvideotimeselect.h"

#include <QStackedWidget>

namespace velkor::test {

class PbPageTest : public PbTileTest
{
protected:
    void SetUp() override
    {
        PbTileTest::SetUp();
        qRegisterMetaType<video_time_t *>("video_time_t*");
        page = std::make_unique<PbVideoWindows>();
        page->resize(1280, 720);
        page->move(0, 0);
        page->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        page.reset();
        PbTileTest::TearDown();
    }

    PlayBackLabel *tile(int i) const { return page->tiles().at(i); }

    // A tree click: the camera goes to the selected tile, which becomes current once bound.
    bool clickCamera(const char *sn, int tileIndex = 0)
    {
        PlayBackLabel::playSelectIndex = unsigned(tileIndex);
        QVDevice *device = record(sn);
        emit page->deviceTree()->iot_item_clicked(idOf(device), 0, QString());
        return waitUntil([&] { return page->currentCloudDevice() == device && tile(tileIndex)->getQVCameraPoint() == device; },
                         10000);
    }

    // The day 2 March 2026 on the tool bar before a camera is bound: binding plays it.
    void showFixtureDay() { page->toolBar()->playBackSetCurrDate(QDate(2026, 3, 2)); }

    // A click on the day's cell of the record calendar, its month paged to first.
    bool pickDay(const QDate &date)
    {
        CalendarTable *table = page->recordCalendar()->table();
        table->setYearMonth(date.year(), date.month());
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c) {
                QTableWidgetItem *item = table->item(r, c);
                if (item && item->data(CalendarTable::DateRole).toDate() == date) {
                    emit table->itemClicked(item);
                    return true;
                }
            }
        return false;
    }

    static bool started(const char *stamp, size_t atLeast = 1)
    {
        return waitUntil([&] {
            size_t n = 0;
            for (const std::string &line : calls("player.start_sd_history"))
                n += line.find(stamp) != std::string::npos;
            return n >= atLeast;
        }, 10000);
    }

    static size_t seeksTo(const char *stamp)
    {
        size_t n = 0;
        for (const std::string &line : calls("player.send_sd_history_options"))
            n += line.find(std::string("(2,") + stamp + ")") != std::string::npos;
        return n;
    }

    std::unique_ptr<PbVideoWindows> page;
};

} // namespace velkor::test
