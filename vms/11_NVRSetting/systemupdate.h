#pragma once
// NVR system package upload, opened from the NVR's system information page.
#include "10_CameraSetting/uploaddialog.h"

class SystemUpdate : public UploadDialog
{
public:
    explicit SystemUpdate(QWidget *parent = nullptr);
    void setNvr(LanDevice *nvr);
};
