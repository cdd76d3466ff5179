#include "decoder.h"

#include "halve_convert.h"

#include <QSaveFile>
#include <QThread>

#include <sched.h>

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qvemu {
namespace media {

void quietLibav()
{
    // Faults are reported through the platform log; libav*'s own console lines are not wanted.
    av_log_set_level(AV_LOG_FATAL);
}

namespace {

std::atomic<int> openDecoders{0};

void freeParams(AVCodecParameters *p)
{
    avcodec_parameters_free(&p);
}

} // namespace

int decoderThreads(int width, int height, int playing, int cores)
{
    if (int64_t(width) * height < 1280 * 720)
        return 1;
    return std::max(1, std::min(4, cores / std::max(1, playing)));
}

void VideoDecoder::Place::take(bool on)
{
    if (on != held)
        openDecoders += on ? 1 : -1;
    held = on;
}

VideoDecoder::Place &VideoDecoder::Place::operator=(Place &&o) noexcept
{
    if (this != &o) {
        take(false);
        held = o.held;
        o.held = false;
    }
    return *this;
}

int decodersPlaying()
{
    return openDecoders.load();
}

int decodeCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

CodecPtr VideoDecoder::openContext(int threads, std::string *error)
{
    const AVCodec *dec = avcodec_find_decoder(id);
    if (!dec) {
        if (error)
            *error = "no decoder";
        return nullptr;
    }
    CodecPtr c(avcodec_alloc_context3(dec));
    if (params && avcodec_parameters_to_context(c.get(), params.get()) < 0) {
        if (error)
            *error = "bad stream parameters";
        return nullptr;
    }
    c->thread_count = threads;
    c->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    int err = avcodec_open2(c.get(), dec, nullptr);
    if (err < 0) {
        if (error)
            *error = avError(err);
        return nullptr;
    }
    return c;
}

bool VideoDecoder::open(AVCodecID codec, int w, int h, int threads, std::string *error,
                        const AVCodecParameters *par)
{
    quietLibav();
    close();
    id = codec;
    width = w;
    height = h;
    if (par) {
        params = {avcodec_parameters_alloc(), freeParams};
        if (!params || avcodec_parameters_copy(params.get(), par) < 0) {
            params.reset();
            if (error)
                *error = "bad stream parameters";
            return false;
        }
    }
    chooseThreads = threads <= 0;
    // Counted before the choice: a decoder opening beside others shares the cores with them.
    place.take(true);
    if (chooseThreads)
        threads = decoderThreads(w, h, decodersPlaying(), decodeCores());
    ctx = openContext(threads, error);
    if (!ctx) {
        close();
        return false;
    }
    if (!frame)
        frame.reset(av_frame_alloc());
    return true;
}

void VideoDecoder::close()
{
    ctx.reset();
    params.reset();
    place.take(false);
}

int VideoDecoder::receive(const std::function<void(const AVFrame *)> &fn, int result)
{
    for (;;) {
        int r = avcodec_receive_frame(ctx.get(), frame.get());
        if (r < 0) {
            if (r != AVERROR(EAGAIN) && r != AVERROR_EOF && result == 0)
                result = r;
            return result;
        }
        fn(frame.get());
        av_frame_unref(frame.get());
    }
}

int VideoDecoder::decode(const AVPacket *pkt, const std::function<void(const AVFrame *)> &fn)
{
    if (!ctx)
        return AVERROR(EINVAL);
    if (chooseThreads && pkt && (pkt->flags & AV_PKT_FLAG_KEY)) {
        // Tiles started or stopped since the last choice: a key frame is where a new decoder
        // can take over. The pictures still inside the old one come out first.
        int want = decoderThreads(width, height, decodersPlaying(), decodeCores());
        if (want != ctx->thread_count) {
            avcodec_send_packet(ctx.get(), nullptr);
            receive(fn, 0);
            CodecPtr fresh = openContext(want, nullptr);
            if (fresh)
                ctx = std::move(fresh);
            else
                avcodec_flush_buffers(ctx.get()); // keeps the old one, drained
        }
    }
    int err = avcodec_send_packet(ctx.get(), pkt);
    return receive(fn, err == AVERROR(EAGAIN) || err == AVERROR_EOF ? 0 : err);
}

void VideoDecoder::flush()
{
    if (ctx)
        avcodec_flush_buffers(ctx.get());
}

namespace {

bool is420(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P;
}

// Each output byte is the mean of a 2x2 block (rounded vertically, then horizontally); an
// odd last column or row repeats its neighbour.
void halvePlane(const uint8_t *src, int srcStride, int srcW, int srcH, uint8_t *dst, int dstStride, int dstW,
                int dstH)
{
    int whole = std::min(dstW, srcW / 2);
    for (int y = 0; y < dstH; y++) {
        const uint8_t *a = src + std::min(2 * y, srcH - 1) * srcStride;
        const uint8_t *b = src + std::min(2 * y + 1, srcH - 1) * srcStride;
        uint8_t *o = dst + y * dstStride;
        // The next output row's source rows, asked for one row ahead: the source is a picture
        // a decoder thread wrote, mostly out of this core's cache.
        const ptrdiff_t ahead = 2 * y + 3 < srcH ? 2 * ptrdiff_t(srcStride) : 0;
        int x = 0;
#if defined(__SSE2__)
        const __m128i low = _mm_set1_epi16(0x00FF), one = _mm_set1_epi16(1);
        for (; x + 16 <= whole; x += 16) {
            if ((x & 31) == 0) {
                _mm_prefetch(reinterpret_cast<const char *>(a + ahead + 2 * x), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char *>(b + ahead + 2 * x), _MM_HINT_T0);
            }
            __m128i v0 = _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 2 * x)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 2 * x)));
            __m128i v1 = _mm_avg_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(a + 2 * x + 16)),
                                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + 2 * x + 16)));
            __m128i h0 = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_and_si128(v0, low), _mm_srli_epi16(v0, 8)), one), 1);
            __m128i h1 = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_and_si128(v1, low), _mm_srli_epi16(v1, 8)), one), 1);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(o + x), _mm_packus_epi16(h0, h1));
        }
#endif
        for (; x < whole; x++) {
            int top = (a[2 * x] + b[2 * x] + 1) >> 1, next = (a[2 * x + 1] + b[2 * x + 1] + 1) >> 1;
            o[x] = static_cast<uint8_t>((top + next + 1) >> 1);
        }
        for (; x < dstW; x++)
            o[x] = static_cast<uint8_t>((a[srcW - 1] + b[srcW - 1] + 1) >> 1);
    }
}

} // namespace

bool halve420(const AVFrame *src, FramePtr &dst)
{
    int w = std::max(1, src->width / 2), h = std::max(1, src->height / 2);
    if (!dst || dst->width != w || dst->height != h || dst->format != src->format) {
        dst.reset(av_frame_alloc());
        if (!dst)
            return false;
        dst->format = src->format;
        dst->width = w;
        dst->height = h;
        if (av_frame_get_buffer(dst.get(), 0) < 0) {
            dst.reset();
            return false;
        }
    }
    halvePlane(src->data[0], src->linesize[0], src->width, src->height, dst->data[0], dst->linesize[0], w, h);
    int scw = (src->width + 1) / 2, sch = (src->height + 1) / 2, dcw = (w + 1) / 2, dch = (h + 1) / 2;
    for (int p = 1; p <= 2; p++)
        halvePlane(src->data[p], src->linesize[p], scw, sch, dst->data[p], dst->linesize[p], dcw, dch);
    dst->color_range = src->color_range;
    dst->colorspace = src->colorspace;
    return true;
}

const AVFrame *FrameConverter::reduce(const AVFrame *f, int w, int h, bool *oneMore)
{
    *oneMore = false;
    if (!is420(f->format))
        return f;
    for (FramePtr &half : halves) {
        if (w * 2 > f->width || h * 2 > f->height || f->width < 4 || f->height < 4)
            break;
        if (w == f->width / 2 && h == f->height / 2 && canHalveToBgra(f)) {
            *oneMore = true; // the last halving goes with the colour conversion
            break;
        }
        if (!halve420(f, half))
            break;
        f = half.get();
    }
    return f;
}

QImage *FrameConverter::imageSlot(int w, int h)
{
    for (QImage &img : pool)
        if (img.width() == w && img.height() == h && img.isDetached())
            return &img;
    QImage *slot = nullptr;
    for (QImage &img : pool)
        if (img.isNull() || img.isDetached() || img.size() != QSize(w, h)) {
            slot = &img;
            break;
        }
    if (!slot)
        slot = &pool[0]; // every pooled image is still on screen: make a fresh one
    // libswscale's colour conversion writes whole blocks of 16 pixels: its rows are padded to
    // that, or a row of another width would run into the next allocation.
    const int stride = FFALIGN(w, 16) * 4;
    uchar *bits = static_cast<uchar *>(av_malloc(size_t(stride) * size_t(h)));
    *slot = bits ? QImage(bits, w, h, stride, QImage::Format_RGB32, [](void *p) { av_free(p); }, bits) : QImage();
    return slot;
}

const AVFrame *FrameConverter::scale(const AVFrame *f, int w, int h)
{
    if (!scaler || !scaled || scaled->width != w || scaled->height != h || scaled->format != f->format ||
        scaledFrom != QSize(f->width, f->height)) {
        scaled.reset();
        scaler.reset(sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), w, h,
                                    static_cast<AVPixelFormat>(f->format), SWS_FAST_BILINEAR, nullptr, nullptr,
                                    nullptr));
        FramePtr fresh(av_frame_alloc());
        if (!scaler || !fresh)
            return nullptr;
        fresh->format = f->format;
        fresh->width = w;
        fresh->height = h;
        if (av_frame_get_buffer(fresh.get(), 0) < 0)
            return nullptr;
        scaled = std::move(fresh);
        scaledFrom = QSize(f->width, f->height);
    }
    if (sws_scale(scaler.get(), f->data, f->linesize, 0, f->height, scaled->data, scaled->linesize) != h)
        return nullptr;
    scaled->color_range = f->color_range;
    scaled->colorspace = f->colorspace;
    return scaled.get();
}

QImage FrameConverter::convert(const AVFrame *f, QSize target)
{
    int w = f->width, h = f->height;
    if (target.isValid() && !target.isEmpty() && target.width() < w && target.height() < h) {
        w = std::max(2, target.width());
        h = std::max(2, target.height());
    }
    bool oneMore = false;
    f = reduce(f, w, h, &oneMore);
    if (oneMore) {
        QImage *slot = imageSlot(w, h);
        if (slot->isNull())
            return QImage();
        halveToBgra(f, slot->bits(), static_cast<int>(slot->bytesPerLine()));
        return *slot;
    }
    if ((w != f->width || h != f->height) && canHalveToBgra(f)) {
        // Reduced and converted in one pass, straight into the image that is painted.
        QImage *slot = imageSlot(w, h);
        if (slot->isNull())
            return QImage();
        scaleToBgra.run(f, w, h, slot->bits(), static_cast<int>(slot->bytesPerLine()));
        return *slot;
    }
    if ((w != f->width || h != f->height) && is420(f->format)) {
        if (const AVFrame *s = scale(f, w, h))
            f = s; // what is left is the colour conversion
    }
    if (!sws || f->width != srcW || f->height != srcH || f->format != srcFmt || w != dstW || h != dstH) {
        // Same size: a colour conversion only. Smaller: a fast bilinear reduction on the way.
        // Large pictures are converted in slices on a few threads.
        sws.reset(sws_alloc_context());
        swsThreads = int64_t(f->width) * f->height >= 1280 * 720 ? std::min(4, QThread::idealThreadCount()) : 1;
        av_opt_set_int(sws.get(), "srcw", f->width, 0);
        av_opt_set_int(sws.get(), "srch", f->height, 0);
        av_opt_set_int(sws.get(), "src_format", f->format, 0);
        av_opt_set_int(sws.get(), "dstw", w, 0);
        av_opt_set_int(sws.get(), "dsth", h, 0);
        av_opt_set_int(sws.get(), "dst_format", AV_PIX_FMT_BGRA, 0);
        av_opt_set_int(sws.get(), "sws_flags", (w == f->width && h == f->height) ? SWS_POINT : SWS_FAST_BILINEAR, 0);
        av_opt_set_int(sws.get(), "threads", swsThreads, 0);
        if (sws_init_context(sws.get(), nullptr, nullptr) < 0)
            sws.reset();
        srcW = f->width;
        srcH = f->height;
        srcFmt = f->format;
        dstW = w;
        dstH = h;
    }
    if (!sws)
        return QImage();
    QImage *slot = imageSlot(w, h);
    if (slot->isNull())
        return QImage();
    // The image's own memory is the destination: the picture is written once, in place.
    if (swsThreads <= 1) {
        // One thread: straight into the image, nothing allocated per picture.
        uint8_t *dst[4] = {slot->bits(), nullptr, nullptr, nullptr};
        int stride[4] = {static_cast<int>(slot->bytesPerLine()), 0, 0, 0};
        if (sws_scale(sws.get(), f->data, f->linesize, 0, f->height, dst, stride) != h)
            return QImage();
        return *slot;
    }
    FramePtr dst(av_frame_alloc());
    dst->format = AV_PIX_FMT_BGRA;
    dst->width = w;
    dst->height = h;
    dst->data[0] = slot->bits();
    dst->linesize[0] = static_cast<int>(slot->bytesPerLine());
    dst->buf[0] = av_buffer_create(dst->data[0], static_cast<int>(slot->sizeInBytes()),
                                   [](void *, uint8_t *) {}, nullptr, 0);
    if (!dst->buf[0] || sws_scale_frame(sws.get(), dst.get(), f) < 0)
        return QImage();
    return *slot;
}

QString pathText(const std::string &path)
{
    QByteArray raw = QByteArray::fromStdString(path);
    QString utf8 = QString::fromUtf8(raw);
    // Paths come as UTF-8 or as Latin-1; a Latin-1 path does not survive a UTF-8 round trip.
    return utf8.toUtf8() == raw ? utf8 : QString::fromLatin1(raw);
}

QImage toImage(const AVFrame *f)
{
    FrameConverter c;
    return c.convert(f); // the converter's pool goes with it: the image is the caller's alone
}

bool saveJpeg(const QImage &img, const std::string &path)
{
    if (img.isNull() || path.empty())
        return false;
    QSaveFile f(pathText(path));
    return f.open(QIODevice::WriteOnly) && img.save(&f, "JPG", 90) && f.commit();
}

} // namespace media
} // namespace qvemu
