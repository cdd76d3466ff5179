#include "camerastorage.h"

CameraStorage *CameraStorage::GetInstance()
{
    static CameraStorage *instance = new CameraStorage;
    return instance;
}

CameraStorage::CameraStorage()
{
    setObjectName("CameraStorage");
}
