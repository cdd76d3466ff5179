// Clip download of a timeline range as the page uses it: the unit cuts the current tile's cloud
// device; the LAN loader helpers close and delete a LAN download's loader.
#include "pbvideowindows.h"

#include "camera/cameradevice.h"

#include "camera/downloaddevice.h"
#include "pbclipdownload.h"
#include "pbwindowsworkerthread.h"

#include <QDebug>

void PbVideoWindows::pbStartDownloadVideo(int start_time, int end_time)
{
    if (currentCamera && currentPbLab) {
        lanDownload(start_time, end_time);
        return;
    }
    clipDownload->pbStartDownloadVideo(currentPbLab, currentQVCamera, currentCamera != nullptr, m_eventOnly != 0,
                                       start_time, end_time);
}

void PbVideoWindows::closeEndLoader(DownloadDevice *loader)
{
    if (!loader) {
        qDebug() << " loader == NULL ";
        return;
    }
    loader->cameraPlaybackDownloadClose();
}

void PbVideoWindows::deleteEndLoader(DownloadDevice *loader)
{
    if (!loader) {
        qDebug() << " loader == NULL ";
        return;
    }
    dropPendingDownload(loader);
    // Its own end report may be what calls this: it goes once that report has returned.
    loader->deleteLater();
}
