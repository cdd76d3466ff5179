/*
 * Configures the shared upload dialog for NVR system packages: its texts and settings come from
 * kTexts, each dialog gets its own NVR system-update upload thread, and setNvr binds the target
 * device.
 */
#include "systemupdate.h"

#include "10_CameraSetting/landevice.h"
#include "10_CameraSetting/otauploadthread.h"

namespace {
const UploadDialog::Texts kTexts{
    "SystemUpdate",
    QT_TRANSLATE_NOOP("SystemUpdate", "系统更新"),
    QT_TRANSLATE_NOOP("SystemUpdate", "请使用正确的更新包"),
    QT_TRANSLATE_NOOP("SystemUpdate", "系统更新中,请稍后查看更新结果"),
    QT_TRANSLATE_NOOP("SystemUpdate", "请选择更新包"),
    42,
    QColor(0, 0, 0, 0),
};
} // namespace

SystemUpdate::SystemUpdate(QWidget *parent)
    : UploadDialog(kTexts, new ThreadNvrSystemUpdate, parent)
{
}

void SystemUpdate::setNvr(LanDevice *nvr)
{
    bindDevice(nvr);
}
