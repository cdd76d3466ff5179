#pragma once
// The emulated cameras' pictures: a textured scene drawn procedurally (a landscape the view
// pans across, objects crossing it, sensor grain), encoded once per stream as cameras encode
// and cached on disk.
// Tests compare decoded pixels within a tolerance, never encoder bytes.
#include "av_util.h"

#include <QImage>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace qvemu {
namespace media {

enum class Codec { H264, H265 };

enum {
    AOV_STREAM = 1, // the always-on variant: one picture a second
};

struct StreamSpec
{
    int streamId = 100; // 100 (sub), 101 (middle), 102 and 105 (main), or AOV_STREAM
    int lens = 0;       // lens index; each lens has its own scene and hue
    Codec codec = Codec::H264;
    int width = 640;
    int height = 360;
    int fps = 25;
    int frames = 100;
    int gop = 50;
    int kbps = 500; // target bit rate
    std::string cacheName() const;
};

StreamSpec streamSpec(int streamId, int lens = 0, Codec codec = Codec::H264);

// One encoded clip: Annex B packets with in-band parameter sets on every key frame, time base
// 1/fps, pts = frame index. Packets are shared read-only; take references with refPacket.
struct Clip
{
    StreamSpec spec;
    std::vector<PacketPtr> packets;
    std::vector<uint8_t> extradata; // parameter sets of the first key frame (for MP4 writing)
    int keyBefore(int index) const { return index - index % spec.gop; }
};

// The clip for a stream description: from memory, else the disk cache, else encoded now (and cached).
std::shared_ptr<const Clip> loadClip(const StreamSpec &spec, std::string *error = nullptr);

// Reference picture of frame `index` as the encoder saw it (RGB32).
QImage referenceImage(const StreamSpec &spec, int index);
// Draws frame `index` into a YUV420P frame of the stream's size.
void drawFrame(const StreamSpec &spec, int index, AVFrame *yuv);

// The cache folder: $VELKOR_MEDIA_CACHE, else $XDG_CACHE_HOME/velkor/media, else
// ~/.cache/velkor/media.
QString cacheDir();

const AVCodec *encoderFor(Codec codec, std::string *name = nullptr);
AVCodecID codecId(Codec codec);

} // namespace media
} // namespace qvemu
