/*
 * A firmware upload dialog: the shared upload dialog with firmware texts and a firmware upload
 * thread, bound to a camera through setCamera.
 */
#include "firmwareupdate.h"

#include "10_CameraSetting/landevice.h"
#include "10_CameraSetting/otauploadthread.h"

namespace {
const UploadDialog::Texts kTexts{
    "FirmwareUpdate",
    QT_TRANSLATE_NOOP("FirmwareUpdate", "固件更新"),
    QT_TRANSLATE_NOOP("FirmwareUpdate", "请使用正确的固件"),
    QT_TRANSLATE_NOOP("FirmwareUpdate", "固件升级中,请稍后查看升级结果"),
    QT_TRANSLATE_NOOP("FirmwareUpdate", "请选择固件"),
    36,
    QColor(38, 78, 119, 127),
};
} // namespace

FirmwareUpdate::FirmwareUpdate(QWidget *parent)
    : UploadDialog(kTexts, new ThreadForFirmwareUpdatee, parent)
{
}

void FirmwareUpdate::setCamera(LanCamera *camera)
{
    bindDevice(camera);
}
