#pragma once
// Remuxes encoded pictures into an MP4 file with libavformat (no re-encoding). The file is
// written under a temporary name and appears under its own name only when it is complete.
#include "av_util.h"

#include <string>
#include <vector>

namespace qvemu {
namespace media {

class Mp4Writer
{
public:
    ~Mp4Writer();
    bool open(const std::string &path, AVCodecID codec, int width, int height, int fps,
              const std::vector<uint8_t> &extradata, std::string *error = nullptr);
    // Pictures before the first key frame are skipped. pts counts frames from 0.
    bool write(const AVPacket *pkt, int64_t pts);
    // Finishes the file; false (and no file) when nothing was written or writing failed.
    bool close();
    void abandon();
    bool isOpen() const { return oc != nullptr; }
    int64_t frames() const { return written; }

private:
    AVFormatContext *oc = nullptr;
    AVStream *st = nullptr;
    std::string path, tmp;
    int64_t written = 0;
    bool failed = false;
};

} // namespace media
} // namespace qvemu
