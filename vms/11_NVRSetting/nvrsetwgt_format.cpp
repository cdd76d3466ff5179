// The NVR settings window's format: one command per partition, results checked, then a poll of
// the storage record bound to the NVR it started for and ended after a bounded time.
#include "nvrsetwgt.h"

#include "11_NVRSetting/diskstorage.h"
#include "config/configinfo.h"

void NVRSetWgt::setBarValue()
{
    if (!m_nvr)
        return;
    QPointer<NVRSetWgt> self(this);
    m_nvr->readStorage([self](int) {
        if (self && self->m_nvr)
            self->displayCurrDiskInfo(self->m_nvr);
    });
}

void NVRSetWgt::formatDisk()
{
    if (!m_nvr || !allowed(PERMISSION_CHECK_DEVICE_CONFIG, "formatDisk"))
        return;
    m_poll.stop();
    m_disk->setNotice(QString());
    const NV_ResponseStorageSet *record = m_nvr->getNvrStorageInfo();
    const int parts = qBound(0, record->nparts, 16);
    if (parts == 0) {
        // Nothing to format: say so instead of polling a disk that is not there.
        m_disk->setDiskButton(false);
        m_disk->setNotice(tr("未检测到硬盘"));
        return;
    }
    m_disk->setDiskButton(true);
    for (int i = 0; i < parts; i++) {
        const int id = record->part[i].uniqueID;
        enqueue([id](NvrLink *nvr, NvrLink::Done done) { nvr->formatDisk(id, done); },
                DiskPage);
    }
    QPointer<NvrLink> nvr(m_nvr);
    enqueue([this, nvr](NvrLink *, NvrLink::Done done) {
        m_ticks = 0;
        m_pollReading = false;
        m_pollNvr = nvr;
        m_poll.start(1000);
        done(0);
    }, DiskPage);
}

void NVRSetWgt::formatPollTick()
{
    // The poll belongs to the NVR it started for, and ends after a bounded time.
    if (!m_nvr || m_nvr != m_pollNvr) {
        stopFormatPoll(QString());
        return;
    }
    m_ticks++;
    if (m_pollReading) {
        // An NVR that stops answering ends the poll too.
        if (m_ticks >= kFormatPollLimit)
            stopFormatPoll(tr("格式化失败"));
        return;
    }
    m_pollReading = true;
    QPointer<NVRSetWgt> self(this);
    const int tick = m_ticks;
    m_nvr->readStorage([self, tick](int) {
        if (!self || !self->m_nvr || !self->m_poll.isActive())
            return;
        self->m_pollReading = false;
        const NV_StoragePart part = self->m_nvr->getNvrStorageInfo()->part[0];
        self->m_disk->refreshdisplay(part);
        // A disk with less than a gigabyte free still counts once it reports free space.
        if (tick >= 10 && part.freesize > 0)
            self->stopFormatPoll(QString());
        else if (tick >= kFormatPollLimit)
            self->stopFormatPoll(tr("格式化失败"));
    });
}

void NVRSetWgt::stopFormatPoll(const QString &notice)
{
    m_poll.stop();
    m_pollReading = false;
    m_pollNvr = nullptr;
    m_disk->setDiskButton(false);
    if (!notice.isEmpty())
        m_disk->setNotice(notice);
}
