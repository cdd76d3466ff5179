#pragma once
// The converter's input: a local MP4/MOV/TS file through the file protocol alone, or an HLS
// playlist read by our parser and decrypted into memory. Nothing else is opened.
#include "av_util.h"
#include "ffmpeg_args.h"

#include <QByteArray>

#include <atomic>
#include <string>

namespace qvemu {
namespace media {

// The caller's stop flag (null: none), read by libavformat's interrupt callback.
struct ConvertStop
{
    const std::atomic<bool> *flag;
    bool set() const { return flag && flag->load(); }
};

struct MemReader
{
    QByteArray data;
    int64_t pos = 0;
};

struct ConvertInput
{
    AVFormatContext *ctx = nullptr;
    AVIOContext *io = nullptr;
    MemReader mem;
    ConvertInput() = default;
    ConvertInput(const ConvertInput &) = delete;
    ConvertInput &operator=(const ConvertInput &) = delete;
    ~ConvertInput();
};

// Opens a group's input with its streams read; false with the reason.
bool openConvertInput(const ConvertArgs &a, ConvertStop *stop, ConvertInput *in, std::string *error);
int convertInterrupted(void *opaque);

} // namespace media
} // namespace qvemu
