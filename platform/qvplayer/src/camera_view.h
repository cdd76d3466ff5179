#pragma once
// What an emulated camera's optics do to its picture: the pan-tilt position and lens zoom that
// pan-tilt and lens writes move, the picture flip and the night mode. The cloud model keeps the
// values in the camera's data points and publishes a copy here; stream threads read it per
// picture without the cloud lock.
#include "qv_records.h"

#include <QImage>

#include <string>

namespace qvemu {

struct CameraView
{
    int pan = 0, tilt = 0, zoom = 0;
    bool flip = false, night = false;
    bool identity() const { return !pan && !tilt && !zoom && !flip && !night; }
};

// A pan-tilt move ("3408679"/"3408713" = {"ps","ts"}) steps the position data point "2360330"
// by ps / 8 and ts / 2 (pan -180..180, tilt -90..90); a lens text {"scale":1|0} (key "zmf")
// steps the zoom 0..8. Other values change nothing here. Runs under the cloud lock.
void moveOptics(QVMap *dp, const QVMap &written);
// Copies the camera's view out of its data points (serial = the key of its data points).
void publishCameraView(const std::string &serial, const QVMap &dp);
CameraView cameraView(const std::string &serial);
// Forgets every view (a new fixture).
void clearCameraViews();
// Draws the view over a picture: the scene shifted against the pan and tilt (1 unit = 0.5 % of
// the picture), magnified by 1 + zoom / 4, turned by 180 degrees when flipped, grey at night, and
// the position written in the lower left corner. Past its edges the scene goes on as its mirror
// image, so every view fills the whole picture. The identity view leaves the picture alone.
void applyCameraView(QImage *image, const CameraView &view);

// The same for a stream's pictures, drawn into a few pictures it keeps: a fresh full-size
// picture per frame costs more than the drawing itself. One thread at a time.
class CameraViewPainter
{
public:
    void apply(QImage *image, const CameraView &view);

private:
    QImage *slot(QSize size);
    QImage pool[3];
};

} // namespace qvemu
