// Arbitrary bytes as an alarm playlist and as an encrypted segment: the parser either accepts
// them or says why, and never resolves a segment outside the playlist's folder.
#include "media/hls.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace qvemu::media;
    QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    if (size > 0 && (data[0] & 1)) // half the inputs get past the header, so random bytes reach the body
        bytes = "#EXTM3U\n#EXTINF:2,\n" + bytes.mid(1);
    const QString folder = "/nonexistent-velkor-fuzz/video";
    HlsPlaylist pl;
    std::string error;
    bool ok = parseHlsText(bytes, folder, &pl, &error);
    if (ok != error.empty()) {
        std::fprintf(stderr, "result and error disagree\n");
        std::abort();
    }
    if (ok && (pl.segments.empty() || static_cast<int64_t>(pl.segments.size()) > HLS_MAX_SEGMENTS))
        std::abort();
    for (const HlsSegment &s : pl.segments)
        if (!s.path.isEmpty() || s.refused.empty()) // nothing exists there: every segment is refused
            std::abort();
    QByteArray ts;
    if (decryptHlsSegment(bytes, "fuzz-key", 0, &ts) && (ts.isEmpty() || ts.size() % 188))
        std::abort();
    return 0;
}
