#pragma once
// Camera firmware upload, opened from the camera's system information page.
#include "10_CameraSetting/uploaddialog.h"

class LanCamera;

class FirmwareUpdate : public UploadDialog
{
public:
    explicit FirmwareUpdate(QWidget *parent = nullptr);
    void setCamera(LanCamera *camera);
};
