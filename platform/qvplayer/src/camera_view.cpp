/*
 * Keeps a per-serial view state (pan, tilt, zoom, flip and night) derived from each camera's
 * data-point map, and redraws frames to match it. moveOptics applies written movement commands to
 * the map. publishCameraView reads the map into a shared table under viewMutex, and cameraView
 * returns a copy of one entry, or a default one when nothing was published. CameraViewPainter
 * renders a frame magnified and shifted, surrounded by mirrored copies, greyed for night and
 * labelled with the values, reusing images from its pool.
 */
#include "camera_view.h"
#include "json.h"

#include <QPainter>

#include <cjson/cJSON.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace qvemu {

namespace {

std::mutex viewMutex;
// A function-local static created on first use; every access goes through viewMutex.
std::map<std::string, CameraView> &views()
{
    static std::map<std::string, CameraView> v;
    return v;
}

Json parse(const QVMap &dp, const char *key)
{
    auto it = dp.find(key);
    // A missing key gives an empty Json, which member then reads as 0 for every field.
    return it == dp.end() ? nullptr : parseJson(it->second);
}

int member(const cJSON *o, const char *name)
{
    const cJSON *v = cJSON_GetObjectItemCaseSensitive(o, name);
    // Missing members and non-numbers count as 0.
    return cJSON_IsNumber(v) ? v->valueint : 0;
}

int number(const QVMap &dp, const char *key)
{
    auto it = dp.find(key);
    // atoi also yields 0 for a non-numeric value.
    return it == dp.end() ? 0 : std::atoi(it->second.c_str());
}

} // namespace

void moveOptics(QVMap *dp, const QVMap &written)
{
    for (const auto &w : written) {
        Json j = parseJson(w.second);
        if (!cJSON_IsObject(j.get()))
            continue;
        // Pan moves by an eighth of ps and tilt by half of ts, clamped to ±180 and ±90; p 170 with
        // ps 100 gives 170 + 12 = 182, held at 180. v_id is carried over unchanged.
        if (w.first == "3408679" || w.first == "3408713") {
            Json pos = parse(*dp, "2360330");
            const int p = std::max(-180, std::min(180, member(pos.get(), "p") + member(j.get(), "ps") / 8));
            const int t = std::max(-90, std::min(90, member(pos.get(), "t") + member(j.get(), "ts") / 2));
            (*dp)["2360330"] = "{\"p\":" + std::to_string(p) + ",\"t\":" + std::to_string(t)
                               + ",\"v_id\":" + std::to_string(member(pos.get(), "v_id")) + "}";
        } else if (w.first == "zmf" && cJSON_IsNumber(cJSON_GetObjectItemCaseSensitive(j.get(), "scale"))) {
            // Scale 1 zooms in one step and any other number zooms out; zoom stays within 0 to 8.
            const int step = member(j.get(), "scale") == 1 ? 1 : -1;
            (*dp)["zoom"] = std::to_string(std::max(0, std::min(8, number(*dp, "zoom") + step)));
        }
    }
}

void publishCameraView(const std::string &serial, const QVMap &dp)
{
    CameraView v;
    Json pos = parse(dp, "2360330");
    v.pan = member(pos.get(), "p");
    v.tilt = member(pos.get(), "t");
    v.zoom = number(dp, "zoom");
    auto is = [&dp](const char *key, const char *value) {
        auto it = dp.find(key);
        return it != dp.end() && it->second == value;
    };
    v.flip = is("1114214", "1");
    // Either key set to "2" turns night on.
    v.night = is("1179761", "2") || is("1179857", "2");
    std::lock_guard<std::mutex> lock(viewMutex);
    views()[serial] = v;
}

CameraView cameraView(const std::string &serial)
{
    std::lock_guard<std::mutex> lock(viewMutex);
    auto it = views().find(serial);
    return it == views().end() ? CameraView() : it->second;
}

void clearCameraViews()
{
    std::lock_guard<std::mutex> lock(viewMutex);
    views().clear();
}

void applyCameraView(QImage *image, const CameraView &view)
{
    CameraViewPainter().apply(image, view);
}

QImage *CameraViewPainter::slot(QSize size)
{
    // First choice is an image of the right size that nothing else shares; an image that apply
    // handed out stays shared until the caller lets go of it.
    for (QImage &img : pool)
        if (img.size() == size && img.isDetached())
            return &img;
    QImage *free = &pool[0]; // every kept picture is still shown: the first makes way
    // Otherwise the first null or unshared image is replaced; the caller's copy of an overwritten
    // image keeps its own data.
    for (QImage &img : pool)
        if (img.isNull() || img.isDetached()) {
            free = &img;
            break;
        }
    *free = QImage(size, QImage::Format_RGB32);
    return free;
}

void CameraViewPainter::apply(QImage *image, const CameraView &v)
{
    // An identity view leaves the frame untouched, without an overlay.
    if (v.identity() || image->isNull())
        return;
    const int w = image->width(), h = image->height();
    QImage *out = slot(image->size());
    if (out->isNull())
        return;
    {
        QPainter p(out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The scene straight ahead, magnified, with the world around it made of its mirror
        // images: a turned view shows more of the world, never an empty edge. Cell (i, j) is the
        // scene mirrored across every cell edge between it and the scene itself.
        const double scale = 1.0 + v.zoom / 4.0;
        // Zoom 4 gives scale 2, so the scene cell is twice the frame in each direction.
        const double cw = w * scale, ch = h * scale;
        // Pan 100 moves the scene half a frame width left, and positive tilt moves it down. With
        // zoom 4 and pan 0, x0 = -w/2 and the single cell i = 0 covers the frame.
        const double x0 = w / 2.0 - v.pan * w / 200.0 - cw / 2, y0 = h / 2.0 + v.tilt * h / 200.0 - ch / 2;
        const QTransform turned = v.flip ? QTransform(-1, 0, 0, -1, w, h) : QTransform();
        // i0..i1 and j0..j1 are the cells touching the frame. At zoom 4 and pan 180, x0 = -1.4w,
        // i0 = 0 and i1 = 1, so a mirrored copy fills the right edge.
        const int i0 = int(std::floor(-x0 / cw)), i1 = int(std::ceil((w - x0) / cw)) - 1;
        const int j0 = int(std::floor(-y0 / ch)), j1 = int(std::ceil((h - y0) / ch)) - 1;
        for (int j = j0; j <= j1; j++)
            for (int i = i0; i <= i1; i++) {
                // An odd cell is drawn with a negative scale from its far edge, so it lands on its
                // own span, mirrored.
                QTransform cell = QTransform::fromScale(i & 1 ? -scale : scale, j & 1 ? -scale : scale);
                cell *= QTransform::fromTranslate(x0 + (i + (i & 1)) * cw, y0 + (j + (j & 1)) * ch);
                // Flip turns the whole arrangement 180 degrees about the frame centre.
                p.setTransform(cell * turned);
                p.drawImage(QPointF(0, 0), *image);
            }
    }
    // The first painter has ended by now, and slot makes Format_RGB32 images, so each scan line is
    // an array of QRgb.
    if (v.night) {
        for (int y = 0; y < h; y++) {
            QRgb *row = reinterpret_cast<QRgb *>(out->scanLine(y));
            for (int x = 0; x < w; x++) {
                const int g = qGray(row[x]);
                row[x] = qRgb(g, g, g);
            }
        }
    }
    QPainter p(out);
    QFont font = p.font();
    // Text height scales with the frame and never drops under 10 pixels: a 360-high frame gets 20.
    font.setPixelSize(std::max(10, h / 18));
    p.setFont(font);
    const QString text = QStringLiteral("PAN %1  TILT %2  ZOOM %3%4%5").arg(v.pan).arg(v.tilt).arg(v.zoom)
                             .arg(v.flip ? QStringLiteral("  FLIP") : QString())
                             .arg(v.night ? QStringLiteral("  NIGHT") : QString());
    QRect box = p.fontMetrics().boundingRect(text).adjusted(-6, -3, 6, 3);
    box.moveBottomLeft(QPoint(8, h - 8));
    p.fillRect(box, QColor(0, 0, 0, 160));
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, text);
    // The caller's image then shares the pool image, which keeps slot from reusing it while it is
    // shown.
    p.end();
    *image = *out;
}

} // namespace qvemu
