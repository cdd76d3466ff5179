#pragma once
// A playback tile with a LAN camera as the synchronisation engine drives it. The engine calls
// in from its own thread: every call holds the tile's LAN lock, so the camera copy cannot be
// swapped or let go during it, and a tile without a camera answers with neutral values. The
// playback commands are posted to the GUI thread in the engine's order (the camera opens its
// frame player there) and queue work for the camera's playback worker.
#include "pbsync_target.h"

#include <QByteArray>

class PlayBackLabel;
class CameraDevice;

class PbLanSyncTarget : public PbSyncTarget
{
public:
    explicit PbLanSyncTarget(PlayBackLabel *tile);

    // Whether the tile shows a LAN camera now.
    bool hasCamera() const;

    PlayBackLabel *label() const override { return tile; }
    int playTime() const override;
    void setPlayTime(int utc) override;
    bool takeChangedMark() override;
    int renderState() const override;
    unsigned int day() const override;
    int recordCount() const override;
    bool record(int index, S_RECORD_FILEINFO *out) const override;
    void currentRecord(int *start, int *end, int *type) const override;
    void setCurrentRecord(int start, int end, int type) override;
    int videoStatus() const override;
    void setVideoStatus(int status) override;
    bool syncPaused() const override;
    void setSyncPaused(bool paused) override;
    int speedCode() const override;
    void reapplySpeed() override;
    void pause() override;
    void resume() override;
    void position(int utc) override;
    void close() override;
    void open() override;
    void start(const char *fileName, int start, int end) override;
    const char *name() const override { return nameText.constData(); }

private:
    PlayBackLabel *tile;
    QByteArray nameText;
};
