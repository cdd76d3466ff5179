/*
 * Builds a gnxp2 simulator with scripted replies, logs a client handle into it and wraps that
 * handle in a Gnxp2Nvr that a settings window can be opened on. The constructor scripts the
 * storage and network card replies before logging in, so the NVR's first queries already find
 * answers. calls() and actions() read the simulator's request log back: calls() as short names
 * from the clearCalls() mark onward, actions() as whole requests of one 100700 action. Teardown
 * runs in reverse order of dependence: window, NVR, then the client handle.
 */
#pragma once
// A LAN NVR logged in to the gnxp2 device simulator on 127.0.0.1, and the settings window
// bound to it as the NVR's row binds it.
#include "11_NVRSetting/nvrlink.h"
#include "11_NVRSetting/nvrsetwgt.h"
#include "config/configinfo.h"
#include "gnxp2sim.h"
#include "kes_gnxp2_client.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velkor::test {

// The NVR's storage record as the simulator answers it.
inline std::string nvrStorage(int cycle, int record, int days, int parts, int freeMb)
{
    // Builds only the inner fields, with no outer braces; for example nvrStorage(1, 0, 30, 2,
    // 4096) gives bCycle 1, bRecordAllTime 0, n_record_expired_days 30, nparts 2 and two parts
    // with uniqueID 7 and 8, each with totalsize 8192 and freesize 4096.
    std::string s = "\"bCycle\":" + std::to_string(cycle) + ",\"bRecordAllTime\":" + std::to_string(record)
                    + ",\"n_record_expired_days\":" + std::to_string(days) + ",\"nparts\":"
                    + std::to_string(parts) + ",\"part\":[";
    // Only the first part has no leading comma; a parts count of 0 leaves an empty "part":[]
    // array.
    for (int i = 0; i < parts; i++)
        s += std::string(i ? "," : "") + "{\"uniqueID\":" + std::to_string(7 + i)
             + ",\"totalsize\":8192,\"freesize\":" + std::to_string(freeMb) + "}";
    return s + "]";
}

inline const char *kStaticCard =
    R"("ncards":1,"netCard":[{"dhcp":0,"ip":"192.168.1.60","mask":"255.255.255.0","gw":"192.168.1.1"}],"dns0":"192.168.1.1","dns1":"8.8.4.4")";

class SimNvr
{
public:
    explicit SimNvr(const std::string &storage = nvrStorage(1, 0, 30, 1, 4096),
                    QList<CameraDevice *> cameras = {})
        : sim()
    {
        // Both replies are scripted before the login below, so they are already in place when the
        // NVR asks.
        gnxp2sim::Reply s;
        s.fields = storage;
        sim.script(101015, s);
        gnxp2sim::Reply card;
        card.fields = kStaticCard;
        sim.script(101021, card);
        handle = kes_gnxp2_client_create(&SimNvr::gone, &SimNvr::media, this);
        // Login counts as success only when it returns 0, and a null handle skips it and leaves
        // loggedIn false; the NVR below is built either way.
        loggedIn = handle && kes_gnxp2_client_login(handle, "127.0.0.1", sim.port(), "admin", "12") == 0;
        nvr = std::make_unique<Gnxp2Nvr>(handle, "127.0.0.1", cameras);
    }
    ~SimNvr()
    {
        // The window was given the NVR's raw pointer, so it is destroyed first; the NVR goes
        // before the handle it wraps, and the handle is disconnected before it is freed.
        window.reset();
        nvr.reset();
        kes_gnxp2_client_disconnect(handle);
        kes_gnxp2_client_destory(handle);
    }
    // Opens the window as the NVR row does.
    NVRSetWgt *open()
    {
        window = std::make_unique<NVRSetWgt>();
        window->openFor(nvr.get());
        return window.get();
    }
    // Requests after the login, as "cmd" or "cmd/action".
    std::vector<std::string> calls() const
    {
        std::vector<std::string> out;
        const auto all = sim.requests();
        for (size_t i = skipped; i < all.size(); i++) {
            const gnxp2sim::Request &r = all[i];
            // Requests below 101000 are dropped, except 100700, which is named with its action: a
            // 100700 with action 3 becomes "100700/3", and a 101021 becomes "101021".
            if (r.cmd < 101000 && r.cmd != 100700)
                continue;
            out.push_back(r.cmd == 100700 ? "100700/" + std::to_string(r.intField("action"))
                                          : std::to_string(r.cmd));
        }
        return out;
    }
    std::vector<gnxp2sim::Request> actions(int action) const
    {
        std::vector<gnxp2sim::Request> out;
        // Unlike calls(), this scans the whole log and ignores the clearCalls() mark.
        for (const auto &r : sim.requests())
            if (r.cmd == 100700 && r.intField("action") == action)
                out.push_back(r);
        return out;
    }
    // Later calls() start at the current end of the log.
    void clearCalls() { skipped = sim.requests().size(); }

    // No-op callbacks passed to kes_gnxp2_client_create along with this.
    static void gone(void *, void *) {}
    static void media(void *, const char *, int, int, gnxp_stream_info_t, void *) {}

    gnxp2sim::Simulator sim;
    void *handle = nullptr;
    bool loggedIn = false;
    size_t skipped = 0;
    std::unique_ptr<Gnxp2Nvr> nvr;
    std::unique_ptr<NVRSetWgt> window;
};

// The failure notice the window shows, if any is open.
inline QWidget *failureNotice()
{
    // Only a visible top-level widget with that object name counts; closeNotices closes hidden
    // ones too.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "NVRSetWgt_failure" && w->isVisible())
            return w;
    return nullptr;
}

inline void closeNotices()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "NVRSetWgt_failure")
            w->close();
}

} // namespace velkor::test
