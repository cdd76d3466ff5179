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
#include <vector>

class QvplayerImage;

namespace qvemu {
namespace media {

class FrameSink
{
public:
    explicit FrameSink(QvplayerImage *w) : widget(w) {}

    // Hands the picture to the widget's thread. Only the newest picture waits there: one that
    // a busy GUI thread has not taken yet is replaced, so a late GUI never piles up pictures.
    // `painted` runs once after the widget painted (or at once when the widget is hidden, as
    // nothing will be painted) this picture or a newer one; it never runs when the widget is gone.
    void post(const QImage &image, const QString &label, std::function<void()> painted = nullptr);
    // The size conversions should produce (widget pixels times zoom); empty = the source size.
    QSize wanted() const { return QSize(wantW.load(), wantH.load()); }
    void detach();
    bool alive();

    std::atomic<int> wantW{0}, wantH{0};

private:
    void deliver(QvplayerImage *w); // on the widget's thread

    std::mutex mutex;
    QvplayerImage *widget;
    bool queued = false; // a delivery is on its way to the widget's thread
    QImage image;
    QString label;
    std::vector<std::function<void()>> painted;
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
