// The emulated camera's optics drawn over its pictures: a turned and zoomed view fills the
// whole picture at every position, each zoom step changes it, and a stream's reused pictures
// give the same pixels as a fresh one.
#include "camera_view.h"
#include "media/teststream.h"

#include <QImage>

#include <gtest/gtest.h>

#include <string>

using qvemu::CameraView;

namespace {

CameraView view(int pan, int tilt, int zoom, bool flip = false, bool night = false)
{
    CameraView v;
    v.pan = pan;
    v.tilt = tilt;
    v.zoom = zoom;
    v.flip = flip;
    v.night = night;
    return v;
}

bool dark(QRgb c)
{
    return qRed(c) < 24 && qGreen(c) < 24 && qBlue(c) < 24;
}

// The first column or row that is near-black from end to end, as text; empty when none is.
std::string darkLine(const QImage &img)
{
    for (int x = 0; x < img.width(); x++) {
        int y = 0;
        while (y < img.height() && dark(img.pixel(x, y)))
            y++;
        if (y == img.height())
            return "column " + std::to_string(x);
    }
    for (int y = 0; y < img.height(); y++) {
        int x = 0;
        while (x < img.width() && dark(img.pixel(x, y)))
            x++;
        if (x == img.width())
            return "row " + std::to_string(y);
    }
    return std::string();
}

QImage withView(const QImage &source, const CameraView &v)
{
    QImage img = source;
    qvemu::applyCameraView(&img, v);
    return img;
}

} // namespace

TEST(CameraView, EveryViewFillsThePictureAndFollowsTheZoom)
{
    const QImage scene = qvemu::media::referenceImage(qvemu::media::streamSpec(100), 7);
    ASSERT_FALSE(scene.isNull());
    // A tile's size that is not the stream's, odd on both sides.
    const QImage odd = scene.scaled(425, 225, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const struct
    {
        const char *what;
        CameraView v;
    } cases[] = {
        {"zoomed in once after four turns to the right", view(50, 5, 1)},
        {"a lens write at the position the camera starts at", view(10, 5, 0)},
        {"turned right and up as far as it goes", view(180, 90, 0)},
        {"turned left and down as far as it goes, zoomed in fully", view(-180, -90, 8)},
        {"turned left, zoomed in twice, flipped", view(-60, -20, 2, true)},
        {"turned right and up, zoomed in, at night", view(120, 40, 3, false, true)},
    };
    for (const QImage &source : {scene, odd}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(source.width()) + "x"
                         + std::to_string(source.height()));
            const QImage shown = withView(source, c.v);
            ASSERT_EQ(shown.size(), source.size());
            EXPECT_EQ(darkLine(shown), std::string());
            if (c.v.zoom < 8) {
                CameraView closer = c.v;
                closer.zoom++;
                EXPECT_NE(withView(source, closer), shown);
            }
        }
    }
}

TEST(CameraView, AStreamsKeptPicturesGiveWhatAFreshOneGives)
{
    const QImage first = qvemu::media::referenceImage(qvemu::media::streamSpec(100), 3);
    const QImage second = qvemu::media::referenceImage(qvemu::media::streamSpec(100), 40);
    qvemu::CameraViewPainter painter;
    for (const CameraView &v : {view(50, 5, 1), view(-120, 30, 0, true), view(170, -80, 4, false, true)}) {
        SCOPED_TRACE(std::to_string(v.pan) + "/" + std::to_string(v.tilt) + "/" + std::to_string(v.zoom));
        // The picture before was shown and let go: its memory is drawn over again.
        {
            QImage before = first;
            painter.apply(&before, view(-v.pan, -v.tilt, 8 - v.zoom));
        }
        QImage now = second;
        painter.apply(&now, v);
        EXPECT_EQ(now, withView(second, v));
    }
}
