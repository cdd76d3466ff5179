#pragma once
// Software decoding with libavcodec and the one conversion of a decoded picture into the
// image a widget paints.
#include "av_util.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <string>

namespace qvemu {
namespace media {

void quietLibav();

class VideoDecoder
{
public:
    // threads: 0 picks frame threading for large pictures (area >= 1280x720), one thread for
    // sub streams (many tiles already run in parallel). par: a demuxed stream's parameters
    // (MP4 streams carry their parameter sets there).
    bool open(AVCodecID codec, int width, int height, int threads = 0, std::string *error = nullptr,
              const AVCodecParameters *par = nullptr);
    bool isOpen() const { return ctx != nullptr; }
    AVCodecID codec() const { return ctx ? ctx->codec_id : AV_CODEC_ID_NONE; }
    // Sends one packet (null: drain) and hands every picture that comes out to `fn`. Returns
    // the libavcodec error for a packet it refused (bad data), else 0.
    int decode(const AVPacket *pkt, const std::function<void(const AVFrame *)> &fn);
    void flush();
    void close() { ctx.reset(); }

private:
    CodecPtr ctx;
    FramePtr frame;
};

// Converts decoded pictures to RGB32 images. Images are taken from a small pool and reused
// once nobody else holds them, so steady playback allocates nothing.
class FrameConverter
{
public:
    // target: the size wanted (empty or larger than the picture = the picture's size).
    QImage convert(const AVFrame *f, QSize target = QSize());

private:
    // A 4:2:0 picture shown at half its size or less is first halved by 2x2 averaging (cheap,
    // and sharper than a fast bilinear reduction); the rest is a colour conversion that
    // libswscale runs with its vector code when the sizes match. When the last halving lands
    // exactly on the size shown, it is left to the caller (oneMore), which does it together
    // with the colour conversion in one pass.
    const AVFrame *reduce(const AVFrame *f, int w, int h, bool *oneMore);
    // A pooled image of that size nobody else holds (a fresh one when all are still shown).
    QImage *imageSlot(int w, int h);

    SwsPtr sws;
    int srcW = 0, srcH = 0, srcFmt = -1, dstW = 0, dstH = 0;
    FramePtr halves[3]; // successive halvings of the current picture
    QImage pool[3];
};

// Halves a planar 8-bit 4:2:0 picture by 2x2 averaging into `dst` (allocated or reused).
bool halve420(const AVFrame *src, FramePtr &dst);

// A decoded picture converted at its own size.
QImage toImage(const AVFrame *f);
// A path the client passed as UTF-8 or Latin-1.
QString pathText(const std::string &path);
// Writes a JPEG (quality 90) through a temporary file; false when it could not be written.
bool saveJpeg(const QImage &img, const std::string &path);

} // namespace media
} // namespace qvemu
