#pragma once
// Helpers for the media tests: a logged-in player over shown render widgets, status
// recording, picture comparisons against the generator's reference frames.
#include "cloud_test_util.h"

#include "kes_platform_log.h"
#include "media/teststream.h"

#include <QImage>

#include <cmath>

namespace mediatest {

using namespace cloudtest;

// Platform log lines, for "dropped with a log line" checks (kes_set_callback(captureLog)).
// Never destroyed: the platform's log thread may still write while the process exits.
inline std::mutex &g_logMutex = *new std::mutex;
inline std::vector<std::string> &g_log = *new std::vector<std::string>;

inline void captureLog(int, const char *, const char *line)
{
    std::lock_guard<std::mutex> l(g_logMutex);
    if (line)
        g_log.push_back(line);
}

inline size_t logCount(const std::string &needle)
{
    std::lock_guard<std::mutex> l(g_logMutex);
    size_t n = 0;
    for (const std::string &s : g_log)
        n += s.find(needle) != std::string::npos;
    return n;
}

// Mean absolute difference per channel of two same-sized pictures (255 = opposite).
inline double meanDiff(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int r = 0; r < x.height(); r += 2) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        for (int c = 0; c < x.width(); c += 2)
            sum += std::abs(qRed(p[c]) - qRed(q[c])) + std::abs(qGreen(p[c]) - qGreen(q[c])) +
                   std::abs(qBlue(p[c]) - qBlue(q[c]));
    }
    return sum / (3.0 * ((x.height() + 1) / 2) * ((x.width() + 1) / 2));
}

// A decoded camera picture (fine texture and grain at a camera's bit rate) stays within
// SAME_SCENE of a reference frame; another lens's scene lies beyond OTHER_SCENE.
constexpr double SAME_SCENE = 12.0, OTHER_SCENE = 20.0;

// Smallest difference to any frame of the clip: the picture is one of its frames. The
// references are brought to the picture's size, as a tile shows them.
inline double bestMatch(const QImage &img, const qvemu::media::StreamSpec &spec)
{
    double best = 255;
    for (int i = 0; i < spec.frames && !img.isNull(); i++) {
        QImage ref = qvemu::media::referenceImage(spec, i);
        if (ref.size() != img.size())
            ref = ref.scaled(img.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        best = std::min(best, meanDiff(img, ref));
    }
    return best;
}

// The frame of the clip the picture is closest to.
inline int bestFrame(const QImage &img, const qvemu::media::StreamSpec &spec)
{
    double best = 255;
    int at = -1;
    for (int i = 0; i < spec.frames && !img.isNull(); i++) {
        QImage ref = qvemu::media::referenceImage(spec, i).scaled(img.size(), Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation);
        double d = meanDiff(img, ref);
        if (d < best) {
            best = d;
            at = i;
        }
    }
    return at;
}

struct Statuses
{
    std::mutex m;
    std::vector<int> seen;
    std::function<void(int)> fn()
    {
        return [this](int s) {
            std::lock_guard<std::mutex> l(m);
            seen.push_back(s);
        };
    }
    std::vector<int> get()
    {
        std::lock_guard<std::mutex> l(m);
        return seen;
    }
    bool waitFor(int status, int ms = 30000)
    {
        return cloudtest::waitFor([&] {
            auto v = get();
            return std::find(v.begin(), v.end(), status) != v.end();
        }, ms);
    }
};

class MediaTest : public CloudTest
{
protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        signIn();
        for (auto *w : {&main, &inset}) {
            w->resize(320, 180);
            w->show();
        }
    }

    // Binds the player to a listed device and logs it in.
    void loginPlayer(QVPlayer &p, const char *sn)
    {
        ASSERT_NE(record(sn), nullptr);
        ASSERT_TRUE(h->find_device_by_sn(sn, &p.mdevice));
        p.get_login_data("");
        Recorder r;
        p.login(p.loginData, r.player(), nullptr);
        ASSERT_TRUE(r.waitCount(1));
        ASSERT_EQ(r.at(0).map["result"], "0");
        void *windows[2] = {main.getRenderWindow(), inset.getRenderWindow()};
        p.setPlay(windows, 2);
    }

    QvplayerImage main{true};
    QvplayerImage inset{true};
};

} // namespace mediatest
