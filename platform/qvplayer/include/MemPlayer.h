#pragma once
// The frame-fed player: the client hands it encoded frames (H.264, H.265, PCM or AAC audio)
// with a QV_MEDIA_HEADER each; it decodes them on its own thread and draws into the render
// window given to Play. Its callbacks and completions come from its own threads.
#include "hv_compat.h"

#include <cstdint>
#include <functional>
#include <memory>

// 48 bytes, little-endian; bytes not named here are 0.
struct QV_MEDIA_HEADER
{
    uint8_t reserved0[12];
    uint32_t codec;      // 1 H.264, 4 H.265, 134 PCM 8 kHz 16-bit mono, 129 AAC
    uint8_t frameType;   // 0xF0 I frame, 0xF1 other video, 0xFA audio
    uint8_t reserved1[3];
    uint32_t sampleRate; // audio: 8000
    int32_t width;       // video; audio: bits per sample
    int32_t height;      // video; audio: channels
    uint32_t timeMs;     // seconds x 1000 + milliseconds, low 32 bits
    uint32_t seconds;    // UTC seconds of the frame
    uint32_t length;     // payload bytes
    uint8_t reserved2[4];
};
static_assert(sizeof(QV_MEDIA_HEADER) == 48, "the media header is 48 bytes");

enum {
    QV_CODEC_H264 = 1,
    QV_CODEC_H265 = 4,
    QV_CODEC_AAC = 129,
    QV_CODEC_PCM = 134,
    QV_FRAME_I = 0xF0,
    QV_FRAME_P = 0xF1,
    QV_FRAME_AUDIO = 0xFA,
};

// Two completions (code, bytes) and a value the client leaves 0.
struct MPlayCallBack
{
    std::function<void(int code, HBuf buf)> first;
    std::function<void(int code, HBuf buf)> second;
    void *userData = nullptr;
};

class MemPlayer
{
public:
    MemPlayer();
    ~MemPlayer();
    MemPlayer(const MemPlayer &) = delete;
    MemPlayer &operator=(const MemPlayer &) = delete;

    int GetPort();
    void FreePort(int port);
    // Accepted before Play: "memplayer", "-sync", "ext"|"no", "-vcodec", "<name>",
    // "-out_pix_fmt", "-1". Decoding is always software.
    int SetPlayOptions(char **options, int count, MPlayCallBack cb);
    // mode 0 live (statuses 1 then 2), 1 playback (9 then 10).
    int Play(void *renderWindow, int mode, MPlayCallBack cb);
    // Copies the frame; bad frames are dropped with a log line. 0 taken, -1 dropped.
    int InputData(QV_MEDIA_HEADER *header, char *data, int length);
    // The first completion runs once the player has stopped.
    int Stop(MPlayCallBack cb);
    void SetAudioVolume(int volume);
    int GetAudioVolume(); // the volume set last, 0 to 100
    // true silences, false lets it sound.
    void SetAudioPlay(bool silence);
    bool GetAudioPlay();
    // Writes the picture on screen as JPEG; the first completion gets 0 or -1.
    int SnapshotJpg(char *pathLatin1, MPlayCallBack cb);

    void RegisterStatusCallback(std::function<void(int)> cb);
    void UnregisterStatusCallback();
    void RegisterDecodeModeCallBack(std::function<void(int)> cb); // 0 software
    void UnRegisterDecodeModeCallback();
    // Kind 2: the frame's UTC seconds (the header's) as an int64, once per second.
    void RegisterCommonCallback(int kind, std::function<void(int, const void *, int)> cb);
    void UnregisterCommonCallback();

    struct Impl;

private:
    std::shared_ptr<Impl> d;
};
