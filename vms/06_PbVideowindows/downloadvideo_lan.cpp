// A LAN row of the download list: it follows a loader of the LAN device model, which reports its
// speed and percent by signal; at 100 % the row ends and tells the loader's queue it may go on.
#include "06_PbVideowindows/downloadvideo.h"

#include "camera/downloaddevice.h"

#include <QDebug>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

DownloadVideo::DownloadVideo(QWidget *parent, QString name, QString start, QString end, int percent,
                             DownloadDevice *lanLoader)
    : QWidget(parent), loader(lanLoader)
{
    buildForm(name, start, end, percent);
    nameText->setText(nameText->fontMetrics().elidedText(name, Qt::ElideRight, nameText->width()));
    nameText->setToolTip(name);
    connect(deleteButton, &QPushButton::clicked, this, &DownloadVideo::sendCurrentPage);
    connect(this, &DownloadVideo::sendDownloadIsEnd, this, &DownloadVideo::displayIsFinishPage);
    if (lanLoader) {
        connect(lanLoader, &DownloadDevice::sendCameraDownloadInfo, this, &DownloadVideo::recvLoadspeedAndPercent);
        // A failed download ends its row as interrupted, and the queue goes on.
        connect(lanLoader, &DownloadDevice::sendDownloadFailed, this, [this] { sendIsFinishSuccess(false); });
    }
}

void DownloadVideo::recvLoadspeedAndPercent(int speed, int percent)
{
    if (speed < 0) {
        qDebug() << " speed is err" << speed;
        return;
    }
    if (percent < 0 || percent > 100) {
        qDebug() << " percent is err" << percent;
        return;
    }
    if (percent == 100 && !finished) {
        finished = true;
        emit sendDownloadIsEnd();
    }
    bar->setValue(percent);
}

void DownloadVideo::displayIsFinishPage()
{
    displayQVIsFinishPage();
    if (loader)
        emit loader->playbackDownloadCloseSignal();
}

// The row's button on a LAN row: the queue may go on, and a download not yet complete stops.
void DownloadVideo::cancelLan()
{
    if (!loader)
        return;
    emit loader->playbackDownloadCloseSignal();
    if (bar->value() != 100)
        loader->stopToDownload();
    finished = true;
    interrupted = bar->value() != 100;
}

DownloadDevice *DownloadVideo::getLoader() const
{
    return loader.data();
}
