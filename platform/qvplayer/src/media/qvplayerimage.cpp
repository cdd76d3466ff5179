/*
 * A Qt widget that shows pictures posted from stream threads, together with a registry that turns
 * the widget's opaque render-window handle back into its sink. Each widget owns a FrameSink.
 * sinkOf checks a handle against the registry and hands that sink to a player. post keeps only the
 * newest picture under the sink's mutex and queues at most one delivery to the widget's thread.
 * deliver passes the picture to present, which stores it and asks for a repaint. paintEvent draws
 * the part of the picture chosen by the zoom steps and centre, then runs the callbacks waiting for
 * that paint.
 */
#include "QvplayerImage.h"

#include "framesink.h"
#include "platform_log.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <mutex>
#include <set>

using qvemu::media::FrameSink;

namespace {

// zoomFactor is 1 + 0.5 per step, so 14 steps reach 8.0.
enum { MAX_ZOOM_STEPS = 14 }; // 1.0 .. 8.0 in halves

// The registry is allocated once and never freed, so it stays usable even for a widget destroyed
// during static destruction.
std::mutex &windowsMutex()
{
    static std::mutex *m = new std::mutex;
    return *m;
}

std::set<QvRenderWindow *> &windows()
{
    static std::set<QvRenderWindow *> *w = new std::set<QvRenderWindow *>;
    return *w;
}

} // namespace

struct QvplayerImage::Private
{
    bool tile = true;
    bool inset = false;
    bool mqttWindow = false;
    int curIndex = 0;
    QvRenderWindow window{nullptr, 0};
    std::shared_ptr<FrameSink> sink;
    QImage image;
    QString label;
    std::vector<std::function<void()>> painted; // run after the next paint
    std::function<void(int)> glStatus;
    bool glReported = false;
    int zoomSteps = 0;
    QPointF centre{0.5, 0.5}; // of the view, in picture fractions
};

namespace qvemu {
namespace media {

// A newer picture replaces one not yet delivered, but every done callback is kept and runs after
// the merged paint. After detach the picture and its callback are dropped, and the callback is
// never run.
void FrameSink::post(const QImage &picture, const QString &text, std::function<void()> done)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!widget)
        return;
    image = picture;
    label = text;
    if (done)
        painted.push_back(std::move(done));
    if (queued)
        return; // the delivery on its way takes this picture instead
    queued = true;
    // Queued with the widget as context: Qt drops it if the widget dies first. The widget
    // owns this sink, so the sink is alive whenever the delivery runs.
    QvplayerImage *w = widget;
    QMetaObject::invokeMethod(w, [this, w] { deliver(w); }, Qt::QueuedConnection);
}

void FrameSink::deliver(QvplayerImage *w)
{
    QImage picture;
    QString text;
    std::vector<std::function<void()>> done;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Cleared before taking the picture, so a post that arrives after this queues a new
        // delivery.
        queued = false;
        picture.swap(image); // the sink keeps no reference: the converter can reuse the image
        text = label;
        done.swap(painted);
    }
    std::function<void()> all;
    if (!done.empty())
        all = [done = std::move(done)] {
            for (const auto &fn : done)
                fn();
        };
    w->present(picture, text, std::move(all));
}

void FrameSink::detach()
{
    std::lock_guard<std::mutex> lock(mutex);
    widget = nullptr;
}

bool FrameSink::alive()
{
    std::lock_guard<std::mutex> lock(mutex);
    return widget != nullptr;
}

std::shared_ptr<FrameSink> sinkOf(void *renderWindow)
{
    auto *w = static_cast<QvRenderWindow *>(renderWindow);
    std::lock_guard<std::mutex> lock(windowsMutex());
    // Only a registered handle of a live widget is accepted, so a stale or foreign pointer gives
    // nullptr. boundPlayer is only counted up here.
    if (!w || !windows().count(w) || !w->image) {
        if (w)
            sdkLog(1, "render window %p unknown", renderWindow);
        return nullptr;
    }
    w->boundPlayer++;
    return w->image->sink();
}

} // namespace media
} // namespace qvemu

QvplayerImage::QvplayerImage(bool tile, QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), d(new Private)
{
    d->tile = tile;
    d->window.image = this;
    // The handle given out is &d->window, and it is registered below so that sinkOf accepts it.
    d->sink = std::make_shared<FrameSink>(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    std::lock_guard<std::mutex> lock(windowsMutex());
    windows().insert(&d->window);
}

QvplayerImage::~QvplayerImage()
{
    // Detached first, so posts from stream threads stop before the handle leaves the registry.
    d->sink->detach();
    std::lock_guard<std::mutex> lock(windowsMutex());
    windows().erase(&d->window);
}

void *QvplayerImage::getRenderWindow()
{
    return &d->window;
}

void QvplayerImage::setMultiFlag(bool inset)
{
    d->inset = inset;
}

bool QvplayerImage::getMultiFlag() const
{
    return d->inset;
}

void QvplayerImage::setCurIndex(int index)
{
    d->curIndex = index;
}

int QvplayerImage::curIndex() const
{
    return d->curIndex;
}

void QvplayerImage::setMqttWindow()
{
    d->mqttWindow = true;
}

void QvplayerImage::setImageFile(const QString &path)
{
    QImage img;
    if (!img.load(path)) {
        qvemu::sdkLog(2, "setImageFile: cannot read the picture (%d bytes of path)", static_cast<int>(path.size()));
        if (d->glStatus)
            d->glStatus(-1);
        return;
    }
    present(img.convertToFormat(QImage::Format_RGB32), QString(), nullptr);
}

void QvplayerImage::RegisterOpenGLStatusCallback(std::function<void(int)> cb)
{
    d->glStatus = std::move(cb);
    d->glReported = false;
}

QImage QvplayerImage::currentImage() const
{
    return d->image;
}

double QvplayerImage::zoomFactor() const
{
    return 1.0 + 0.5 * d->zoomSteps;
}

std::shared_ptr<FrameSink> QvplayerImage::sink() const
{
    return d->sink;
}

// The visible part of the picture, in fractions, kept inside [0,1]. At zoom 2 with centre x 0.9,
// the width is 0.5 and x = min(0.5, 0.65) = 0.5.
QRectF QvplayerImage::sourceRect() const
{
    double z = zoomFactor();
    double w = 1.0 / z, h = 1.0 / z;
    double x = std::max(0.0, std::min(1.0 - w, d->centre.x() - w / 2));
    double y = std::max(0.0, std::min(1.0 - h, d->centre.y() - h / 2));
    return QRectF(x, y, w, h);
}

// Moves one step per call, whatever the size of step. A negative x or y zooms about the middle of
// the view.
void QvplayerImage::zoom3(int step, int x, int y)
{
    if (width() <= 0 || height() <= 0)
        return;
    QRectF before = sourceRect();
    // The picture point under (x, y) stays under it.
    QPointF frac = (x < 0 || y < 0) ? QPointF(0.5, 0.5)
                                    : QPointF(double(x) / width(), double(y) / height());
    QPointF point(before.x() + frac.x() * before.width(), before.y() + frac.y() * before.height());
    d->zoomSteps = std::max(0, std::min<int>(MAX_ZOOM_STEPS, d->zoomSteps + (step > 0 ? 1 : -1)));
    double span = 1.0 / zoomFactor();
    // Zooming from 1 to 1.5 at fraction 0.25 gives point 0.25 and span 2/3. The centre becomes
    // 0.4167, so x is 0.0833, and the point stays at 0.0833 + 0.25 * 2/3 = 0.25.
    d->centre = QPointF(point.x() - frac.x() * span + span / 2, point.y() - frac.y() * span + span / 2);
    QRectF r = sourceRect();
    d->centre = r.center(); // keep the centre inside the picture
    if (d->zoomSteps == 0)
        d->centre = QPointF(0.5, 0.5);
    updateWanted();
    update();
}

void QvplayerImage::move3(int dx, int dy)
{
    if (d->zoomSteps == 0 || width() <= 0 || height() <= 0)
        return;
    double z = zoomFactor();
    // Dragging by dx pixels shifts the view by dx/(z*width) of the picture, against the drag so
    // the picture follows the pointer.
    d->centre -= QPointF(dx / (z * width()), dy / (z * height()));
    d->centre = sourceRect().center();
    update();
}

// The wanted pixel size is the widget size times zoom times device pixel ratio. For example, 640
// px at zoom 2 and ratio 1.5 gives 1920.
void QvplayerImage::updateWanted()
{
    double z = zoomFactor();
    qreal dpr = devicePixelRatioF();
    d->sink->wantW = static_cast<int>(width() * z * dpr);
    d->sink->wantH = static_cast<int>(height() * z * dpr);
}

void QvplayerImage::resizeEvent(QResizeEvent *)
{
    updateWanted();
}

void QvplayerImage::present(const QImage &image, const QString &label, std::function<void()> painted)
{
    d->image = image;
    d->label = label;
    if (painted) {
        if (isVisible())
            d->painted.push_back(std::move(painted));
        else
            painted(); // nothing will be painted while hidden: the frame has been taken
    }
    update();
}

void QvplayerImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QRect target = rect();
    if (d->image.isNull()) {
        p.fillRect(target, Qt::black);
    } else {
        QRectF f = sourceRect();
        // The fractions are scaled to pixels of the stored image.
        QRectF src(f.x() * d->image.width(), f.y() * d->image.height(), f.width() * d->image.width(),
                   f.height() * d->image.height());
        p.drawImage(QRectF(target), d->image, src);
        if (d->tile && !d->label.isEmpty()) {
            QFont font = p.font();
            // The label text is 1/24 of the widget height, but never below 9 px.
            font.setPixelSize(std::max(9, height() / 24));
            p.setFont(font);
            QRect box = p.fontMetrics().boundingRect(d->label).adjusted(-4, -2, 4, 2);
            box.moveTopLeft(QPoint(6, 6));
            p.fillRect(box, QColor(0, 0, 0, 140));
            p.setPen(Qt::white);
            p.drawText(box, Qt::AlignCenter, d->label);
        }
        // Reported once per registration, at the first paint that has a picture.
        if (d->glStatus && !d->glReported) {
            d->glReported = true;
            d->glStatus(p.isActive() ? 0 : -1);
        }
    }
    p.end();
    std::vector<std::function<void()>> done;
    // Swapped out before running, so a callback that presents again waits for the next paint.
    done.swap(d->painted);
    for (auto &fn : done)
        fn();
}
