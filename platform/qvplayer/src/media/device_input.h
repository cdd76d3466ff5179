/*
 * Lets libavformat read a QIODevice through its custom I/O hooks. open wraps the device in an
 * AVIOContext whose read and seek callbacks forward to it, then runs the named demuxer over that
 * context, so no file name or protocol is ever resolved. The device, the reader and the format
 * context live and die together, and fc is usable only after open returned true.
 */
#pragma once
// libavformat reading a Qt device (a file, or a decrypted playlist in memory) with a fixed
// demuxer, so that it never opens anything by itself.
#include "av_util.h"

#include <QIODevice>

#include <memory>
#include <string>

namespace qvemu {
namespace media {

class DeviceInput
{
public:
    enum { kIoBuffer = 64 * 1024 };

    ~DeviceInput()
    {
        // Closed first because the demuxer still reads through io; with AVFMT_FLAG_CUSTOM_IO set,
        // closing leaves pb alone, so the buffer and reader are freed here.
        avformat_close_input(&fc); // custom I/O: the reader below is ours to free
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    bool open(std::unique_ptr<QIODevice> device, const char *format, std::string *error)
    {
        dev = std::move(device);
        auto *buf = static_cast<unsigned char *>(av_malloc(kIoBuffer));
        io = buf ? avio_alloc_context(buf, kIoBuffer, 0, dev.get(), &DeviceInput::read, nullptr, &DeviceInput::seek)
                 : nullptr;
        fc = avformat_alloc_context();
        if (!io || !fc) {
            av_free(buf);
            *error = "out of memory";
            return false;
        }
        fc->pb = io;
        fc->flags |= AVFMT_FLAG_CUSTOM_IO;
        AVDictionary *opts = nullptr;
        av_dict_set(&opts, "protocol_whitelist", "file", 0);
        // The empty URL and fixed format mean nothing is probed or opened by name; a failed open
        // frees fc and nulls it, while io is left for the destructor.
        int err = avformat_open_input(&fc, "", av_find_input_format(format), &opts);
        av_dict_free(&opts);
        if (err < 0 || (err = avformat_find_stream_info(fc, nullptr)) < 0) {
            *error = avError(err);
            return false;
        }
        return true;
    }

    AVFormatContext *fc = nullptr;

private:
    static int read(void *opaque, uint8_t *buf, int size)
    {
        qint64 n = static_cast<QIODevice *>(opaque)->read(reinterpret_cast<char *>(buf), size);
        // A read error and the end of the device both report AVERROR_EOF, so either ends the
        // demux.
        return n > 0 ? static_cast<int>(n) : AVERROR_EOF;
    }

    static int64_t seek(void *opaque, int64_t offset, int whence)
    {
        auto *d = static_cast<QIODevice *>(opaque);
        if (whence & AVSEEK_SIZE)
            return d->size();
        whence &= ~AVSEEK_FORCE;
        int64_t pos = whence == SEEK_SET ? offset
                      : whence == SEEK_CUR ? d->pos() + offset
                      : whence == SEEK_END ? d->size() + offset
                                           : -1;
        // An unknown whence or a negative target gives -1 and leaves the device where it was.
        return pos >= 0 && d->seek(pos) ? pos : -1;
    }

    std::unique_ptr<QIODevice> dev;
    AVIOContext *io = nullptr;
};

} // namespace media
} // namespace qvemu
