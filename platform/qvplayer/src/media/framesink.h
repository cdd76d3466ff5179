#pragma once
// The link from a player thread to a render widget. A player keeps the sink, never the widget:
// the widget clears itself out of the sink when it is destroyed, so frames posted later are
// dropped instead of reaching a dead widget.
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class QvplayerImage;

namespace qvemu {
namespace media {

class FrameSink
{
public:
    explicit FrameSink(QvplayerImage *w) : widget(w) {}

    // Queues the picture to the widget's thread. `painted` runs once after the widget painted
    // it (or at once when the widget is hidden, as nothing will be painted); it never runs when
    // the widget is gone.
    void post(const QImage &image, const QString &label, std::function<void()> painted = nullptr);
    // The size conversions should produce (widget pixels times zoom); empty = the source size.
    QSize wanted() const { return QSize(wantW.load(), wantH.load()); }
    void detach();
    bool alive();

    std::atomic<int> wantW{0}, wantH{0};

private:
    std::mutex mutex;
    QvplayerImage *widget;
};

// Resolves a render window handed over by the client; null for an unknown pointer.
std::shared_ptr<FrameSink> sinkOf(void *renderWindow);

// Ends a player's thread once it has been told to stop: joins it, or, when called from that
// thread (a player stopped from one of its own callbacks), lets it end by itself.
inline void endWorker(std::thread &worker)
{
    if (!worker.joinable())
        return;
    if (std::this_thread::get_id() == worker.get_id())
        worker.detach();
    else
        worker.join();
}

} // namespace media
} // namespace qvemu
