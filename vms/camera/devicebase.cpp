#include "camera/devicebase.h"

DeviceBase::DeviceBase(QObject *parent)
    : QObject(parent),
      // A device made on its own stands for itself; registry records and channel builders
      // write their own index over this.
      m_deviceIndex(reinterpret_cast<uintptr_t>(this))
{
}
