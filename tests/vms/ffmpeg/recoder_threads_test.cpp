// Start, stop and frame writes from different threads, as a camera's pump thread and the GUI
// call them: every file that comes out is complete, none is left as ".part".
#include "ffmpeg/recoder.h"

#include "media_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace rectest;

namespace {

// Waits (bounded) until the writer has fed `n` more frames.
bool waitFrames(const std::atomic<int> &fed, int n)
{
    int target = fed.load() + n;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (fed.load() < target) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

TEST(RecoderThreads, StopAndStartWhileFramesArrive)
{
    auto c = clip(Codec::H264);
    ASSERT_TRUE(c);
    QTemporaryDir dir;
    Recoder r;
    std::atomic<bool> done{false};
    std::atomic<int> fed{0};

    std::thread writer([&] {
        QByteArray pcm = tone(8000, 20, 440);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; !done.load() && std::chrono::steady_clock::now() < end; i++) {
            const AVPacket *p = c->packets[size_t(i % 100)].get();
            int64_t ms = 1000000 + int64_t(i) * 40;
            r.recvVstream(reinterpret_cast<const char *>(p->data), p->size, 0, (p->flags & AV_PKT_FLAG_KEY) != 0,
                          640, 360, ms / 1000, ms);
            r.recvAstream(pcm.constData(), pcm.size(), 2, ms);
            fed.fetch_add(1);
            // Frames arrive spread out as from a camera, not in one burst.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    struct Join
    {
        std::atomic<bool> &done;
        std::thread &t;
        ~Join()
        {
            done = true;
            t.join();
        }
    } join{done, writer};

    const int files = 12;
    for (int k = 0; k < files; k++) {
        r.start_record(dir.filePath(QString("rec%1.mp4").arg(k)));
        // Long enough for a key frame (one every 50) to open the file, then stop mid-group.
        ASSERT_TRUE(waitFrames(fed, 60 + 7 * k));
        r.stop_record();
        ASSERT_TRUE(waitFrames(fed, 3));
    }
    done = true;
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(names.filter(".part").size(), 0);
    EXPECT_EQ(names.size(), files);
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        FileInfo info = probe(dir.filePath(name));
        ASSERT_TRUE(info.ok) << info.error;
        ASSERT_GT(info.videoPackets(), 0);
        EXPECT_TRUE(info.first(0)->key);
        EXPECT_EQ(info.first(0)->pts, 0);
    }
}
