// The package download of the update dialog: start, progress, completion with the digest check,
// failure and cancel.
#include "vmsupdatedialog.h"

#include "updateoffer.h"
#include "vmsupgradedownloading.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/placeover.h"
#include "QVHttpReq.h"
#include "qvplayer.h"

#include <QDebug>
#include <QFile>

void VmsUpdateDialog::VmsUpdateStart()
{
    if (m_downloading)
        return;
    // Over the offer, not wherever the window manager puts a new window.
    velkor::placeOver(m_progress, this);
    m_progress->show();
    m_progress->setValue(0);
    m_verified = false;
    if (m_path.isEmpty() || !velkor::update::acceptablePackageUrl(m_url)) {
        qWarning() << "update package refused: address not https or no valid package name";
        emit vmsUpdateDownloadFailed();
        return;
    }
    // Without a published digest the package could never be checked, so never installed:
    // nothing is fetched, and the user is told why.
    if (!velkor::update::validDigest(m_digest)) {
        qWarning() << "update offer refused: no published digest to check the package against";
        m_progress->showProblem(tr("此版本未发布安装包校验值，无法安全安装"));
        return;
    }
    m_downloading = true;
    const int generation = ++m_generation;
    VmsUpdateDialog *self = this; // the dialog lives until the process ends
    // The SDK may call back on any thread: everything reaches the dialog queued on its own.
    m_request = getQVHttpReqInterface()->asyncDownloadFile(
        m_url.toUtf8().constData(), m_path.toUtf8().constData(),
        [self, generation](uint64_t received, uint64_t total) {
            const int percent = velkor::update::downloadPercent(received, total);
            if (percent < 0)
                return;
            QMetaObject::invokeMethod(self, [self, generation, percent] {
                if (generation == self->m_generation)
                    emit self->vmsUpdateDownloadReceived(double(percent));
            }, Qt::QueuedConnection);
        },
        [self, generation](int code) {
            QMetaObject::invokeMethod(self, [self, generation, code] { self->downloadFinished(generation, code); },
                                      Qt::QueuedConnection);
        });
}

void VmsUpdateDialog::downloadFinished(int generation, int code)
{
    if (generation != m_generation)
        return;
    m_downloading = false;
    if (code != 1001) {
        qWarning() << "下载失败" << code;
        emit vmsUpdateDownloadFailed();
        return;
    }
    qDebug() << "下载成功" << m_path;
    if (!velkor::update::packageMatches(m_path, m_digest)) {
        qWarning() << "update package does not match its published digest, removed";
        QFile::remove(m_path);
        m_progress->showProblem(tr("安装包校验失败，请重新下载"));
        return;
    }
    m_verified = true;
    // The last progress report may have been below 100: the checked package is complete.
    m_progress->setValue(100);
}

void VmsUpdateDialog::vmsUpdateDownloadReceivedVoid(double rate)
{
    // 100 is reserved for the checked package: Install must wait for the check.
    m_progress->setValue(qMin(int(rate), 99));
}

void VmsUpdateDialog::vmsUpdateDownloadFailedVoid()
{
    auto *message = new CustomMessageDialog(this);
    message->setDialogKind(CUS_MESSAGE_DOWNLOAD_FAILED);
    connect(message, &CustomMessageDialog::sendVMSUpdateFail, this, &VmsUpdateDialog::updateCancel);
    message->show();
    message->activateWindow();
}

void VmsUpdateDialog::updateCancelVoid()
{
    ++m_generation;
    m_downloading = false;
    getQVHttpReqInterface()->cancelDownloadFile(m_request, m_path.toUtf8().constData());
    m_progress->hide();
}
