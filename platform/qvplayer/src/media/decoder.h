#pragma once
// Software decoding with libavcodec and the one conversion of a decoded picture into the
// image a widget paints.
#include "av_util.h"
#include "halve_convert.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <string>

namespace qvemu {
namespace media {

void quietLibav();

// How many threads a decoder of a width x height stream takes while `playing` decoders are open
// in the process (itself included) on `cores` cores. A lone large stream gets frame threads, so
// its pictures come quickly; when many tiles play, the streams already run in parallel and each
// decoder thread more only costs CPU (frame threading takes about a quarter more per picture).
// Small streams always decode on one thread.
int decoderThreads(int width, int height, int playing, int cores);
// Decoders open in the process now, and the cores it may run on.
int decodersPlaying();
int decodeCores();

class VideoDecoder
{
public:
    // threads: 0 lets decoderThreads choose by how many decoders are open, and choose again at
    // each key frame as tiles start and stop. par: a demuxed stream's parameters (MP4 streams
    // carry their parameter sets there).
    bool open(AVCodecID codec, int width, int height, int threads = 0, std::string *error = nullptr,
              const AVCodecParameters *par = nullptr);
    bool isOpen() const { return ctx != nullptr; }
    AVCodecID codec() const { return ctx ? ctx->codec_id : AV_CODEC_ID_NONE; }
    int threads() const { return ctx ? ctx->thread_count : 0; }
    // Sends one packet (null: drain) and hands every picture that comes out to `fn`. Returns
    // the libavcodec error for a packet it refused (bad data), else 0.
    int decode(const AVPacket *pkt, const std::function<void(const AVFrame *)> &fn);
    void flush();
    void close();

private:
    CodecPtr openContext(int threads, std::string *error);
    int receive(const std::function<void(const AVFrame *)> &fn, int result);

    CodecPtr ctx;
    FramePtr frame;
    std::unique_ptr<AVCodecParameters, void (*)(AVCodecParameters *)> params{nullptr, nullptr};
    AVCodecID id = AV_CODEC_ID_NONE;
    int width = 0, height = 0;
    bool chooseThreads = false; // the count follows decodersPlaying()
    // Holds one place in decodersPlaying() while the decoder is open.
    struct Place
    {
        bool held = false;
        Place() = default;
        Place(Place &&o) noexcept : held(o.held) { o.held = false; }
        Place &operator=(Place &&o) noexcept;
        ~Place() { take(false); }
        void take(bool on);
    } place;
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
    // A 4:2:0 picture reduced to w x h by a fast bilinear scaling of its own planes (libswscale's
    // vector code; scaling straight into RGB takes its slow path), or null when it cannot be.
    const AVFrame *scale(const AVFrame *f, int w, int h);
    // A pooled image of that size nobody else holds (a fresh one when all are still shown).
    QImage *imageSlot(int w, int h);

    SwsPtr sws;
    int srcW = 0, srcH = 0, srcFmt = -1, dstW = 0, dstH = 0, swsThreads = 1;
    SwsPtr scaler;
    FramePtr scaled; // the picture at the size shown, before its colour conversion
    QSize scaledFrom;
    FramePtr halves[3]; // successive halvings of the current picture
    ScaleToBgra scaleToBgra;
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
