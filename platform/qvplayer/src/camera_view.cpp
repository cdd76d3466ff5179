#include "camera_view.h"
#include "json.h"

#include <QPainter>

#include <cjson/cJSON.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace qvemu {

namespace {

std::mutex viewMutex;
std::map<std::string, CameraView> &views()
{
    static std::map<std::string, CameraView> v;
    return v;
}

Json parse(const QVMap &dp, const char *key)
{
    auto it = dp.find(key);
    return it == dp.end() ? nullptr : parseJson(it->second);
}

int member(const cJSON *o, const char *name)
{
    const cJSON *v = cJSON_GetObjectItemCaseSensitive(o, name);
    return cJSON_IsNumber(v) ? v->valueint : 0;
}

int number(const QVMap &dp, const char *key)
{
    auto it = dp.find(key);
    return it == dp.end() ? 0 : std::atoi(it->second.c_str());
}

} // namespace

void moveOptics(QVMap *dp, const QVMap &written)
{
    for (const auto &w : written) {
        Json j = parseJson(w.second);
        if (!cJSON_IsObject(j.get()))
            continue;
        if (w.first == "3408679" || w.first == "3408713") {
            Json pos = parse(*dp, "2360330");
            const int p = std::max(-180, std::min(180, member(pos.get(), "p") + member(j.get(), "ps") / 8));
            const int t = std::max(-90, std::min(90, member(pos.get(), "t") + member(j.get(), "ts") / 2));
            (*dp)["2360330"] = "{\"p\":" + std::to_string(p) + ",\"t\":" + std::to_string(t)
                               + ",\"v_id\":" + std::to_string(member(pos.get(), "v_id")) + "}";
        } else if (w.first == "zmf" && cJSON_IsNumber(cJSON_GetObjectItemCaseSensitive(j.get(), "scale"))) {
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

void applyCameraView(QImage *image, const CameraView &v)
{
    if (v.identity() || image->isNull())
        return;
    const int w = image->width(), h = image->height();
    QImage out(image->size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(w / 2.0 - v.pan * w / 200.0, h / 2.0 + v.tilt * h / 200.0);
        const double scale = 1.0 + v.zoom / 4.0;
        p.scale(scale, scale);
        p.drawImage(QPointF(-w / 2.0, -h / 2.0), *image);
    }
    if (v.flip)
        out = out.mirrored(true, true);
    if (v.night)
        out = out.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    QFont font = p.font();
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
    p.end();
    *image = out;
}

} // namespace qvemu
