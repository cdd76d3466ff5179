#pragma once
// What the synchronised-playback engine reads and commands of one tile and its LAN camera.
// The engine calls these from its own thread: an implementation keeps the values it hands out
// safe to read there, and the playback commands only queue work for the camera's worker.
#include "netmsgdef.h"

class PlayBackLabel;

class PbSyncTarget
{
public:
    virtual ~PbSyncTarget() = default;

    // The tile.
    virtual PlayBackLabel *label() const = 0;
    virtual int playTime() const = 0; // UTC seconds of the frame on screen
    virtual void setPlayTime(int utc) = 0;
    virtual bool takeChangedMark() = 0; // the device-changed mark, cleared when read set
    virtual int renderState() const = 0; // -1 while nothing was shown

    // The camera's day and records (in the device's order).
    virtual unsigned int day() const = 0;
    virtual int recordCount() const = 0;
    virtual bool record(int index, S_RECORD_FILEINFO *out) const = 0;
    virtual void currentRecord(int *start, int *end, int *type) const = 0;
    virtual void setCurrentRecord(int start, int end, int type) = 0;
    virtual int videoStatus() const = 0; // 0 stopped, 1 playing, 2 paused by the user, 3 continued
    virtual void setVideoStatus(int status) = 0;
    virtual bool syncPaused() const = 0;
    virtual void setSyncPaused(bool paused) = 0;
    virtual int speedCode() const = 0; // below 2 for normal speed

    // Playback commands (queued for the camera's worker).
    virtual void reapplySpeed() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void position(int utc) = 0;
    virtual void close() = 0;
    virtual void open() = 0;
    virtual void start(const char *fileName, int start, int end) = 0;
    // A name for log lines.
    virtual const char *name() const = 0;
};
