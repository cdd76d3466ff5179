#pragma once
// The LAN camera of the device model travels through signals as an opaque pointer; declared
// once here for every header that names it in a signal.
#include <QMetaType>

class CameraDevice;

Q_DECLARE_OPAQUE_POINTER(CameraDevice *)
Q_DECLARE_METATYPE(CameraDevice *)
