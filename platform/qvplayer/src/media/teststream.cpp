/*
 * Supplies every emulated camera's encoded test clip. A frame is drawn by a procedural renderer: a
 * per-lens noise landscape built once and shared while in use, panned to and fro, with two
 * checkered objects crossing it and grain from a fixed table. `encode` runs libx264 or libx265
 * over every frame with forced key frames and one packet per frame. `loadClip` serves each clip
 * from its in-memory map, else from the length-prefixed disk cache, else encodes and saves it.
 * Last, it takes the first key frame's parameter sets as extradata.
 */
#include "teststream.h"

#include "decoder.h"
#include "platform_log.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace qvemu {
namespace media {

namespace {

// GENERATOR_VERSION is part of cacheName, so raising it gives every cache file a new name and
// forces a re-encode. The two limits bound what readCache accepts: one packet over 8 MiB, or a
// count over 100000, fails the whole read.
enum { GENERATOR_VERSION = 2, MAX_CACHED_PACKET = 8 << 20, MAX_CACHED_PACKETS = 100000 };
// The eight bytes that open every cache file: writeCache writes them first and readCache rejects
// any file that starts with anything else.
const char CACHE_MAGIC[8] = {'V', 'K', 'C', 'L', 'I', 'P', '0', '1'};

// Integer hash of a lattice point, for deterministic noise.
uint32_t hash3(uint32_t x, uint32_t y, uint32_t z)
{
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ z * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Smooth value noise of one octave (cell pixels per lattice step), 0..255.
int valueNoise(int x, int y, int cell, uint32_t seed)
{
    // Coordinates here are never negative, so plain division gives the lattice cell and its
    // remainder the offset inside it; for example x=50 with cell=24 gives cx=2, fx=2.
    int cx = x / cell, cy = y / cell, fx = x % cell, fy = y % cell;
    auto v = [&](int i, int j) { return int(hash3(uint32_t(cx + i), uint32_t(cy + j), seed) & 0xFF); };
    // Bilinear blend of the four corner values, weighted by distance. The weights sum to
    // cell*cell, so the result stays in 0..255. With cell 24 and fx 6, top is v00*18 + v10*6.
    int top = v(0, 0) * (cell - fx) + v(1, 0) * fx;
    int bottom = v(0, 1) * (cell - fx) + v(1, 1) * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

// Sensor grain: a fixed table of -4..4 read from a different place every frame. Its length
// is prime, so rows and frames never line up into a visible pattern.
enum { GRAIN_LEN = 65521 };

// Built once on first use as a function-local static; `hash3 % 9 - 4` puts every entry in -4..4.
const std::vector<int8_t> &grainTable()
{
    static const std::vector<int8_t> table = [] {
        std::vector<int8_t> t(GRAIN_LEN);
        for (int i = 0; i < GRAIN_LEN; i++)
            t[size_t(i)] = static_cast<int8_t>(int(hash3(uint32_t(i), 17, 7) % 9) - 4);
        return t;
    }();
    return table;
}

// The landscape one lens looks at: a few octaves of value noise, scaled with the picture so
// every stream of a lens shows the same scene, and a little wider and taller than the picture
// so the view can pan across it. Each lens has its own terrain and tint.
struct Landscape
{
    int w = 0, h = 0;
    std::vector<uint8_t> y, u, v; // luma at full, chroma at half resolution
};

// Landscapes are shared through weak pointers keyed by (w, h, lens), so one is freed once no frame
// holds it. `recent` keeps the last one alive between frames drawn one after another, so a clip's
// frames do not rebuild it each time.
std::shared_ptr<const Landscape> landscape(int w, int h, int scale1080, int lens)
{
    static std::mutex mutex;
    static std::map<std::tuple<int, int, int>, std::weak_ptr<const Landscape>> made;
    static std::shared_ptr<const Landscape> recent; // a clip's frames are drawn one after another
    std::lock_guard<std::mutex> lock(mutex);
    // operator[] makes an empty slot on first use; lock() then fails for both an empty and an
    // expired slot, and the landscape is built anew.
    auto &slot = made[{w, h, lens}];
    if (auto l = slot.lock())
        return recent = l;
    auto l = std::make_shared<Landscape>();
    l->w = w;
    l->h = h;
    l->y.resize(size_t(w) * h);
    // Noise cells scale with picture height and never go below 2 pixels: at 1080 the big octave is
    // 96 px; at 360 it is 96*360/1080 = 32, and the fine one is 6*360/1080 = 2.
    auto cell = [&](int c) { return std::max(2, c * scale1080 / 1080); };
    // Each lens uses seeds seed+1..seed+5, so a stride of 16 keeps the lenses' noise apart.
    const uint32_t seed = uint32_t(lens) * 16;
    const int big = cell(96), mid = cell(24), fine = cell(6);
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++) {
            // The weights 8, 5 and 3 sum to 16, so n stays in 0..255. It is then mapped to luma
            // 24..224 (24 + 255*200/255).
            int n = (valueNoise(c, r, big, seed + 1) * 8 + valueNoise(c, r, mid, seed + 2) * 5 +
                     valueNoise(c, r, fine, seed + 3) * 3) / 16;
            l->y[size_t(r) * w + c] = static_cast<uint8_t>(24 + n * 200 / 255);
        }
    // Chroma is at half resolution with its own smooth tint noise: at height 360, cell(40) = 13,
    // so tint = 7.
    int cw = w / 2, ch = h / 2, tint = cell(40) / 2 + 1;
    // With lens clamped to 0..7 by streamSpec, du is -18, -6, 6 or 18 and dv is -12 or 12, so the
    // eight lenses get eight different offsets.
    int du = (lens % 4) * 12 - 18, dv = (lens / 4) * 24 - 12; // each lens its own hue
    l->u.resize(size_t(cw) * ch);
    l->v.resize(size_t(cw) * ch);
    for (int r = 0; r < ch; r++)
        for (int c = 0; c < cw; c++) {
            // 96 + du + 0..63 and 100 + dv + 0..63 stay inside 0..255.
            l->u[size_t(r) * cw + c] = static_cast<uint8_t>(96 + du + valueNoise(c, r, tint, seed + 4) / 4);
            l->v[size_t(r) * cw + c] = static_cast<uint8_t>(100 + dv + valueNoise(c, r, tint, seed + 5) / 4);
        }
    // Only a weak reference is stored in the map; the returned pointer and `recent` are what keep
    // it alive.
    slot = l;
    return recent = l;
}

// A slow pan to and fro over the lens's landscape, two textured objects crossing it (each
// leaves on one side as it enters on the other, so the clip loops without a jump) and
// per-pixel sensor grain.
void drawScene(const StreamSpec &spec, int index, AVFrame *f)
{
    // Frames are at least 2, so `half` is at least 1 and the divisions by half below cannot divide
    // by zero.
    const int w = spec.width, h = spec.height, frames = std::max(2, spec.frames);
    const int t = index % frames;
    // `there` climbs from 0 to half and falls back, so t=0 and the wrap to the next loop share the
    // same pan offset. With 100 frames, t=30 and t=70 both give 30.
    const int half = frames / 2, there = t <= half ? t : frames - t; // to and fro
    // The pan reach grows with the loop length and the picture height. At 360 rows and 100 frames,
    // half=50, reachX = 3*50*360/1080+2 = 52 and reachY = 50*360/1080+2 = 18, so the landscape is
    // w+54 by h+20.
    const int reachX = 3 * half * h / 1080 + 2, reachY = half * h / 1080 + 2;
    // The height is passed as scale1080, so noise cells scale with the picture and every stream of
    // a lens shows the same scene.
    std::shared_ptr<const Landscape> l = landscape(w + reachX + 2, h + reachY + 2, h, spec.lens);
    // The offset runs from 0 at there=0 to reachX/reachY at there=half, inside the landscape's
    // extra margin; there=25 gives ox=26, oy=9 in the example above.
    const int ox = there * reachX / half, oy = there * reachY / half;
    // Objects are a quarter of the height. Checker squares are h/135 pixels (8 at 1080) and at
    // least 2.
    const int size = h / 4, check = std::max(2, h / 135);
    const int objY[2] = {h / 3, h / 3 + size};
    // Object 0 slides from just off the left edge (-size) to the right, and object 1 mirrors it
    // from w to the left. The product is taken in 64 bits before dividing by frames.
    const int objX[2] = {int(int64_t(t) * (w + size) / frames) - size, w - int(int64_t(t) * (w + size) / frames)};
    const std::vector<int8_t> &grain = grainTable();
    // The grain start depends on frame and lens. `g` then carries on across rows, so consecutive
    // rows and frames read different stretches of the table.
    size_t g = hash3(uint32_t(t), uint32_t(spec.lens), 3) % GRAIN_LEN;
    for (int r = 0; r < h; r++) {
        uint8_t *dst = f->data[0] + r * f->linesize[0];
        const uint8_t *src = l->y.data() + size_t(r + oy) * l->w + ox;
        for (int c = 0; c < w; c++) {
            // Grain is added, then the result is clamped to 16..235.
            dst[c] = static_cast<uint8_t>(std::max(16, std::min(235, src[c] + grain[g])));
            if (++g == GRAIN_LEN)
                g = 0;
        }
        // Objects overwrite the grained luma with a checkerboard of 40 or 190, plus the
        // landscape's low five bits for texture, giving 40..221.
        for (int o = 0; o < 2; o++) {
            if (r < objY[o] || r >= objY[o] + size)
                continue;
            // Clip to the picture, since objects are partly outside it while entering or leaving.
            int c0 = std::max(0, objX[o]), c1 = std::min(w, objX[o] + size);
            for (int c = c0; c < c1; c++)
                dst[c] = static_cast<uint8_t>(40 + ((c - objX[o]) / check + (r - objY[o]) / check) % 2 * 150 +
                                              (src[c] & 31));
        }
    }
    // Chroma rows are copied straight from the half-resolution tint, with the pan offset halved;
    // no grain is added here.
    for (int r = 0; r < h / 2; r++) {
        uint8_t *du = f->data[1] + r * f->linesize[1], *dv = f->data[2] + r * f->linesize[2];
        const uint8_t *su = l->u.data() + size_t(r + oy / 2) * (l->w / 2) + ox / 2;
        const uint8_t *sv = l->v.data() + size_t(r + oy / 2) * (l->w / 2) + ox / 2;
        std::memcpy(du, su, size_t(w) / 2);
        std::memcpy(dv, sv, size_t(w) / 2);
    }
}

// The cache file is named by cacheName inside cacheDir.
std::string cachePath(const StreamSpec &s)
{
    return QDir(cacheDir()).filePath(QString::fromStdString(s.cacheName())).toStdString();
}

// Parameter-set NAL units in front of the first picture of a key frame, with start codes.
std::vector<uint8_t> parameterSets(const AVPacket *p, Codec codec)
{
    // Walks the packet's Annex B start codes up to the first picture unit, collecting each
    // parameter set with a four-byte start code in front. Other non-picture units are skipped.
    std::vector<uint8_t> out;
    const uint8_t *d = p->data, *end = p->data + p->size;
    auto nextStart = [&](const uint8_t *from) {
        for (const uint8_t *q = from; q + 3 <= end; q++)
            if (q[0] == 0 && q[1] == 0 && q[2] == 1)
                return q;
        return end;
    };
    const uint8_t *s = nextStart(d);
    while (s < end) {
        const uint8_t *nal = s + 3;
        const uint8_t *next = nextStart(nal);
        const uint8_t *stop = next;
        while (stop > nal && stop[-1] == 0)
            stop--; // the zero of a four-byte start code belongs to the next unit
        // A start code at the very end of the data leaves no unit behind it.
        if (nal >= end)
            break;
        // H.264 keeps the unit type in the low five bits of the first byte, HEVC in bits 1..6.
        // Picture units are 1..5 for H.264 and below 32 for HEVC; parameter sets are 7..8 for
        // H.264 and 32..34 for HEVC.
        int type = codec == Codec::H264 ? (nal[0] & 0x1F) : ((nal[0] >> 1) & 0x3F);
        bool vcl = codec == Codec::H264 ? (type >= 1 && type <= 5) : type < 32;
        bool ps = codec == Codec::H264 ? (type == 7 || type == 8) : (type >= 32 && type <= 34);
        if (vcl)
            break;
        if (ps) {
            static const uint8_t sc[4] = {0, 0, 0, 1};
            out.insert(out.end(), sc, sc + 4);
            out.insert(out.end(), nal, stop);
        }
        s = next;
    }
    return out;
}

// File layout: the magic, a u32 count, then per packet a u32 size, a u32 key flag and the bytes,
// all in host byte order. Packets get pts = dts = index and duration 1. Any failure returns false
// and may leave some packets pushed, which loadClip clears.
bool readCache(const StreamSpec &spec, Clip *clip)
{
    QFile f(QString::fromStdString(cachePath(spec)));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray all = f.readAll();
    const char *p = all.constData(), *end = p + all.size();
    auto u32 = [&](uint32_t *v) {
        if (end - p < 4)
            return false;
        std::memcpy(v, p, 4);
        p += 4;
        return true;
    };
    uint32_t count = 0;
    if (end - p < 8 || std::memcmp(p, CACHE_MAGIC, 8) != 0)
        return false;
    p += 8;
    // A zero count is refused, so a loaded clip always has a first packet for loadClip's
    // parameter-set scan.
    if (!u32(&count) || count == 0 || count > MAX_CACHED_PACKETS)
        return false;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t size = 0, key = 0;
        // Each size is checked against the bytes left before the copy, so a truncated file fails
        // instead of reading past the buffer.
        if (!u32(&size) || !u32(&key) || size == 0 || size > MAX_CACHED_PACKET ||
            uint64_t(end - p) < size)
            return false;
        PacketPtr pkt(av_packet_alloc());
        if (!pkt || av_new_packet(pkt.get(), static_cast<int>(size)) < 0)
            return false;
        std::memcpy(pkt->data, p, size);
        p += size;
        pkt->pts = pkt->dts = i;
        pkt->duration = 1;
        if (key)
            pkt->flags |= AV_PKT_FLAG_KEY;
        clip->packets.push_back(std::move(pkt));
    }
    // Leftover bytes, or a count that differs from spec.frames, reject the file so it is encoded
    // again.
    return p == end && static_cast<int>(count) == spec.frames;
}

// Writes go through QSaveFile and appear only on commit, so a reader never opens a half-written
// cache. Any failure is ignored: the clip is still served from memory, and the next run encodes it
// again.
void writeCache(const StreamSpec &spec, const Clip &clip)
{
    if (!QDir().mkpath(cacheDir()))
        return;
    QSaveFile f(QString::fromStdString(cachePath(spec)));
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(CACHE_MAGIC, 8);
    uint32_t count = static_cast<uint32_t>(clip.packets.size());
    f.write(reinterpret_cast<const char *>(&count), 4);
    for (const PacketPtr &p : clip.packets) {
        uint32_t size = static_cast<uint32_t>(p->size), key = (p->flags & AV_PKT_FLAG_KEY) ? 1 : 0;
        f.write(reinterpret_cast<const char *>(&size), 4);
        f.write(reinterpret_cast<const char *>(&key), 4);
        f.write(reinterpret_cast<const char *>(p->data), p->size);
    }
    f.commit();
}

// Fails with a message when the encoder is missing, cannot open, refuses a frame, or gives a
// packet count other than spec.frames.
bool encode(const StreamSpec &spec, Clip *clip, std::string *error)
{
    std::string name;
    const AVCodec *enc = encoderFor(spec.codec, &name);
    if (!enc) {
        *error = "no encoder for the test stream (" + name + ")";
        return false;
    }
    CodecPtr ctx(avcodec_alloc_context3(enc));
    ctx->width = spec.width;
    ctx->height = spec.height;
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx->time_base = AVRational{1, spec.fps};
    ctx->framerate = AVRational{spec.fps, 1};
    ctx->gop_size = spec.gop;
    ctx->max_b_frames = 0;
    // Rate control as a camera's: a target bit rate held by a one-second buffer.
    ctx->bit_rate = spec.kbps * 1000;
    // At the default 500 kbps this gives bit_rate 500000, a peak of 750000 and a 500000-bit
    // buffer.
    ctx->rc_max_rate = ctx->bit_rate * 3 / 2;
    ctx->rc_buffer_size = static_cast<int>(ctx->bit_rate);
    // A fixed thread count: the same bytes on every machine, and a fresh cache is quick to make.
    ctx->thread_count = int64_t(spec.width) * spec.height >= 1280 * 720 ? 4 : 1;
    AVDictionary *opts = nullptr;
    // Fixed keyint and min-keyint with scenecut off put key frames exactly every gop frames, which
    // Clip::keyBefore relies on (index - index % gop).
    const std::string gop = "keyint=" + std::to_string(spec.gop) + ":min-keyint=" + std::to_string(spec.gop) +
                            ":scenecut=0:bframes=0:rc-lookahead=0";
    if (spec.codec == Codec::H264) {
        // As cameras encode: CABAC and deblocking on, no B-frames.
        av_dict_set(&opts, "preset", "superfast", 0);
        av_dict_set(&opts, "x264-params", (gop + ":sync-lookahead=0").c_str(), 0);
    } else {
        av_dict_set(&opts, "preset", "ultrafast", 0);
        // repeat-headers=1 makes x265 put its parameter sets in front of every key frame.
        std::string p = "log-level=none:pools=" + std::to_string(ctx->thread_count) + ":frame-threads=1:" + gop +
                        ":repeat-headers=1";
        av_dict_set(&opts, "x265-params", p.c_str(), 0);
    }
    int err = avcodec_open2(ctx.get(), enc, &opts);
    av_dict_free(&opts);
    if (err < 0) {
        *error = "cannot open " + name + ": " + avError(err);
        return false;
    }
    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = spec.width;
    frame->height = spec.height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        *error = "out of memory";
        return false;
    }
    PacketPtr pkt(av_packet_alloc());
    // Each finished packet moves into its own packet with duration 1; the shared `pkt` is reused
    // for the next receive.
    auto drain = [&]() {
        while (avcodec_receive_packet(ctx.get(), pkt.get()) == 0) {
            PacketPtr keep(av_packet_alloc());
            av_packet_move_ref(keep.get(), pkt.get());
            keep->duration = 1;
            clip->packets.push_back(std::move(keep));
        }
    };
    for (int i = 0; i < spec.frames; i++) {
        // The encoder may still reference the previous frame's buffers, so the frame is made
        // writable before drawing over it.
        av_frame_make_writable(frame.get());
        drawFrame(spec, i, frame.get());
        frame->pts = i;
        frame->pict_type = i % spec.gop == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        if (avcodec_send_frame(ctx.get(), frame.get()) < 0) {
            *error = "encoding failed";
            return false;
        }
        drain();
    }
    // A null frame flushes the encoder; the final drain collects what it still held.
    avcodec_send_frame(ctx.get(), nullptr);
    drain();
    // With no B-frames and no lookahead, every frame should yield exactly one packet; any other
    // count is treated as failure.
    if (static_cast<int>(clip->packets.size()) != spec.frames) {
        *error = "encoder gave " + std::to_string(clip->packets.size()) + " packets";
        return false;
    }
    return true;
}

} // namespace

// Every parameter that changes the encoded bytes is in the name, but streamId is not, so streams
// 102 and 105 with equal settings share one cache file and one in-memory clip.
std::string StreamSpec::cacheName() const
{
    return "clip-v" + std::to_string(GENERATOR_VERSION) + (codec == Codec::H264 ? "-h264-" : "-h265-") +
           std::to_string(width) + "x" + std::to_string(height) + "-" + std::to_string(fps) + "fps-" +
           std::to_string(frames) + "f-g" + std::to_string(gop) + "-" + std::to_string(kbps) + "k-l" +
           std::to_string(lens) + ".vkclip";
}

// Lens is clamped to 0..7. Any id not listed falls back to the 640x360 sub stream and is rewritten
// to 100. AOV_STREAM keeps 640x360 but runs at 1 fps with 8 frames and a 4-frame gop.
StreamSpec streamSpec(int streamId, int lens, Codec codec)
{
    StreamSpec s;
    s.streamId = streamId;
    s.lens = std::max(0, std::min(7, lens));
    s.codec = codec;
    switch (streamId) {
    case 101: // middle stream
        s.width = 960;
        s.height = 540;
        s.kbps = 1000;
        break;
    case 102: // main stream
    case 105:
        s.width = 1920;
        s.height = 1080;
        s.kbps = 3000;
        break;
    case AOV_STREAM:
        s.fps = 1;
        s.frames = 8;
        s.gop = 4;
        s.kbps = 150;
        break;
    default: s.streamId = 100; break; // sub stream
    }
    return s;
}

const AVCodec *encoderFor(Codec codec, std::string *name)
{
    const char *n = codec == Codec::H264 ? "libx264" : "libx265";
    if (name)
        *name = n;
    return avcodec_find_encoder_by_name(n);
}

AVCodecID codecId(Codec codec)
{
    return codec == Codec::H264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_HEVC;
}

QString cacheDir()
{
    QByteArray env = qgetenv("VELKOR_MEDIA_CACHE");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QByteArray xdg = qgetenv("XDG_CACHE_HOME");
    QString base = !xdg.isEmpty() ? QString::fromLocal8Bit(xdg) : QDir::homePath() + "/.cache";
    return base + "/velkor/media";
}

void drawFrame(const StreamSpec &spec, int index, AVFrame *f)
{
    drawScene(spec, index, f);
}

// Draws the same frame the encoder saw and converts it with point sampling. It returns a null
// QImage if the frame buffer cannot be allocated.
QImage referenceImage(const StreamSpec &spec, int index)
{
    FramePtr f(av_frame_alloc());
    f->format = AV_PIX_FMT_YUV420P;
    f->width = spec.width;
    f->height = spec.height;
    if (av_frame_get_buffer(f.get(), 0) < 0)
        return QImage();
    drawFrame(spec, index, f.get());
    QImage img(spec.width, spec.height, QImage::Format_RGB32);
    SwsPtr sws(sws_getContext(spec.width, spec.height, AV_PIX_FMT_YUV420P, spec.width, spec.height,
                              AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
    uint8_t *dst[4] = {img.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {static_cast<int>(img.bytesPerLine()), 0, 0, 0};
    sws_scale(sws.get(), f->data, f->linesize, 0, spec.height, dst, dstStride);
    return img;
}

// The mutex is held across disk reads and encoding, so every caller waits while one clip is built.
// Clips stay in the map for the program's life. A failure is not stored, so the next call tries
// again.
std::shared_ptr<const Clip> loadClip(const StreamSpec &spec, std::string *error)
{
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Clip>> clips;
    std::lock_guard<std::mutex> lock(mutex); // one encoder at a time; others wait for the result
    quietLibav();
    std::string key = spec.cacheName();
    auto it = clips.find(key);
    if (it != clips.end())
        return it->second;
    auto clip = std::make_shared<Clip>();
    clip->spec = spec;
    if (!readCache(spec, clip.get())) {
        // readCache may have pushed packets before it failed; they must go before encoding appends
        // a fresh set.
        clip->packets.clear();
        std::string err;
        if (!encode(spec, clip.get(), &err)) {
            sdkLog(1, "test stream %s: %s", key.c_str(), err.c_str());
            if (error)
                *error = err;
            return nullptr;
        }
        writeCache(spec, *clip);
    }
    // The first packet is frame 0, which is always forced to be a key frame, so its leading
    // parameter sets become the extradata.
    clip->extradata = parameterSets(clip->packets.front().get(), spec.codec);
    clips[key] = clip;
    return clip;
}

} // namespace media
} // namespace qvemu
