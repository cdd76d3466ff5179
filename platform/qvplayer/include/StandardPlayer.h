#pragma once
// The clip player: an MP4 file, a local HLS playlist whose segments are AES-128 encrypted with
// the clip's key, or a JPEG picture, drawn into the render windows given to the constructor.
// Each player keeps its own callbacks; they are delivered like the other player callbacks
// (on the thread of makeQvPlayerCallbackOnCurrentThread once switched).
#include <functional>
#include <memory>

class StandardPlayer
{
public:
    using EndCallback = std::function<void(int code)>; // 0 at the clip's end, -1 when it cannot play
    using PlayPosCallback = std::function<void(double seconds)>;
    // width, height, duration in seconds (0 for a picture), frames per second
    using MediaInfoCallback = std::function<void(int width, int height, double duration, double fps)>;
    using RenderSuccessCallback = std::function<void(int code)>; // 1 once the first picture is shown

    // windows: render windows (QvplayerImage::getRenderWindow), main first, then the inset.
    StandardPlayer(void **windows, int count);
    ~StandardPlayer();
    StandardPlayer(const StandardPlayer &) = delete;
    StandardPlayer &operator=(const StandardPlayer &) = delete;

    // Plays a file into the main window. The path is Latin-1 or UTF-8; the key opens the
    // segments of a playlist (null or empty: plain segments). The two numbers are accepted
    // for the callers' sake and do not change playback. 0 started, -1 refused.
    int Play(const char *path, int flags, int reserved, const char *key);
    // Plays a playlist whose segments carry one video stream per lens: the stream of
    // lensIds[i] goes to window i, for the first `lensCount` windows.
    int MultiPlay(const char *path, int flags, int lensCount, int *lensIds, int reserved, const char *key);
    // Pause toggles: on a paused clip it lets the clip go on.
    int Pause();
    int Resume();
    int Stop();
    // Seconds from the start of the clip; outside the clip it is held to the clip. After the
    // end the clip plays on from there. -1 for a position that is not a number.
    int Seek(double seconds);
    int SetVolume(int volume); // kept: the clips carry no sound
    // Stops and forgets every callback.
    void Destroy(int);

    EndCallback GetEndCallback();
    void RegisterEndCallback(EndCallback cb);
    void UnRegisterEndCallback();
    PlayPosCallback GetPlayPosCallback();
    void RegisterPlayPosCallback(PlayPosCallback cb);
    void UnRegisterPlayPosCallback();
    MediaInfoCallback GetMediaInfoCallback();
    void RegisterMediaInfoCallback(MediaInfoCallback cb);
    void UnRegisterMediaInfoCallback();
    RenderSuccessCallback GetRenderSuccessCallback();
    void RegisterRenderSuccessCallback(RenderSuccessCallback cb);
    void UnRegisterRenderSuccessCallback();

    struct Impl;

private:
    std::shared_ptr<Impl> d;
};
