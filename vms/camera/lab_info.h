#pragma once
// A tile's binding record as the LAN camera objects read it. Owned by the tile; a camera keeps
// the pointer only while the tile is bound.
class MemPlayer;
class QMutex;

struct lab_info_t
{
    MemPlayer *player = nullptr; // the tile's frame-fed player, made before the tile binds
    void *window = nullptr;      // render window of the tile's picture, handed to Play
    int index = -1;              // the tile's number in its grid
    QMutex *mutex = nullptr;     // playback tiles: guards handle
    void *handle = nullptr;      // playback tiles: command handle of the camera being played
};

// Told when a tile's player has stopped after disconnectCamera; may be empty.
#include <functional>
using MemPlayerStopCallback = std::function<void()>;
