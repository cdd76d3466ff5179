#pragma once
// Finding a LAN camera by the id the device-tree rows hand around (the camera object's address):
// the id becomes a pointer only when a registered camera, or a channel camera of a registered
// NVR, has that address now.
#include <cstdint>

class CameraDevice;

// The registered camera with this id, or null. GUI thread (device objects live there).
CameraDevice *registeredCamera(uint64_t id);
