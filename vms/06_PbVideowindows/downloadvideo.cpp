/*
 * Builds a cloud download row and follows its clip cut. A poll thread on the player reports
 * percent and end result back through queued connections. The end flows through
 * sendIsFinishSuccess, which latches finished and interrupted, then sendDownloadIsEnd, which
 * switches the stack to the end page. The delete button stops an unfinished cut, marks it
 * interrupted, and asks the list to remove the row.
 */
#include "06_PbVideowindows/downloadvideo.h"

#include "apphome.h"
#include "camera/downloaddevice.h"

#include <QDebug>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

DownloadVideo::DownloadVideo(QWidget *parent, QString name, QString start, QString end, int percent,
                             QVPlayer *qvplayer)
    : QWidget(parent), player(qvplayer)
{
    buildForm(name, start, end, percent);
    // The thread has no QObject parent; the row deletes it in its destructor.
    thread = new DownloadVideoThread(player);
    connect(deleteButton, &QPushButton::clicked, this, &DownloadVideo::sendCurrentPage);
    connect(this, &DownloadVideo::sendDownloadIsEnd, this, &DownloadVideo::displayQVIsFinishPage);
    // Queued even when the answer comes on the GUI thread: an answer never runs the row's end
    // (and whatever the list does then) inside the poll's own lock.
    connect(thread, &DownloadVideoThread::download_percent, this, &DownloadVideo::setCurrentProcessValue,
            Qt::QueuedConnection);
    connect(thread, &DownloadVideoThread::sendIsEnd, this, &DownloadVideo::sendIsFinishSuccess, Qt::QueuedConnection);
    thread->start(QThread::InheritPriority);
}

DownloadVideo::~DownloadVideo()
{
    // A LAN row has no thread. Its loader is stopped only if the download is unfinished and the
    // QPointer still points to a live loader.
    if (!thread && !finished && loader)
        loader->stopToDownload();
    // A cloud row stops the player's cut only while polling is still running and no end has
    // arrived; deleting the thread afterwards stops and joins the poll.
    if (thread && thread->isPolling() && !finished)
        DownloadVideoThread::stopCut(player);
    delete thread; // stops and joins the poll
}

void DownloadVideo::buildForm(const QString &name, const QString &start, const QString &end, int percent)
{
    setObjectName(QStringLiteral("DownloadVideo"));
    setFixedSize(1298, 66);
    auto label = [](QWidget *parent, const char *objectName, QRect geometry) {
        auto *l = new QLabel(parent);
        l->setObjectName(QLatin1String(objectName));
        l->setGeometry(geometry);
        l->setFixedSize(geometry.size());
        return l;
    };
    nameText = label(this, "DownloadVideo_label", QRect(30, 21, 400, 27));
    nameText->setMinimumSize(150, 27);
    nameText->setMaximumSize(400, 27);
    startText = label(this, "DownloadVideo_label_2", QRect(440, 21, 310, 27));
    endTimeText = label(this, "DownloadVideo_label_3", QRect(725, 21, 300, 27));

    deleteButton = new QPushButton(this);
    deleteButton->setObjectName(QStringLiteral("DownloadVideo_pushButton"));
    deleteButton->setGeometry(1212, 20, 24, 26);
    deleteButton->setFixedSize(24, 26);
    deleteButton->setFlat(true);
    deleteButton->setIconSize(QSize(24, 26));
    deleteButton->setAutoFillBackground(true);

    stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("stackedWidget"));
    stack->setGeometry(970, 0, 210, 66);
    stack->setMinimumSize(210, 66);
    stack->setMaximumSize(2105, 66);
    auto *progressPage = new QWidget;
    progressPage->setObjectName(QStringLiteral("page"));
    auto *endPage = new QWidget;
    endPage->setObjectName(QStringLiteral("page_2"));
    stack->addWidget(progressPage);
    stack->addWidget(endPage);
    statusText = label(progressPage, "DownloadVideo_label_6", QRect(0, 42, 120, 22));
    bar = new QProgressBar(progressPage);
    bar->setObjectName(QStringLiteral("DownloadVideo_progressBar"));
    bar->setGeometry(0, 28, 180, 8);
    bar->setFixedSize(180, 8);
    endText = label(endPage, "DownloadVideo_label_7", QRect(0, 20, 150, 27));

    // The style sheet is optional: if the file cannot be opened, the row keeps its default look.
    QFile sheet(velkor::resourcePath(QStringLiteral("./qss/DownloadVideo.qss")));
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));

    bar->setTextVisible(false);
    bar->setRange(0, 100);
    // The starting percent is clamped, so 130 shows as 100 and -5 as 0.
    bar->setValue(qBound(0, percent, 100));
    statusText->setText(tr("下载中"));
    endText->setText(tr("已完成"));
    nameText->setText(name);
    nameText->setToolTip(name);
    startText->setText(start);
    endTimeText->setText(end);
    stack->setCurrentIndex(0);
}

void DownloadVideo::setCurrentProcessValue(int value)
{
    // Later values outside 0..100 are ignored rather than clamped.
    if (value >= 0 && value <= 100)
        bar->setValue(value);
}

void DownloadVideo::sendIsFinishSuccess(bool is_success)
{
    // Only the first end counts. After the button cancels a row, a success answer still queued
    // cannot turn it into completed.
    if (finished)
        return;
    finished = true;
    // interrupted later selects the end page's text and its red or grey colour.
    interrupted = !is_success;
    emit sendDownloadIsEnd();
}

void DownloadVideo::displayQVIsFinishPage()
{
    stack->setCurrentIndex(1);
    if (interrupted) {
        endText->setText(tr("已中断"));
        endText->setStyleSheet(QStringLiteral("color: #FF4937;"));
    } else {
        endText->setText(tr("已完成"));
        endText->setStyleSheet(QStringLiteral("color: #DDDDDD;"));
    }
}

void DownloadVideo::sendCurrentPage()
{
    // A LAN row cancels its loader and asks for removal without going through the end page.
    if (!thread) {
        cancelLan();
        emit sendDeleteCurrWgt(this);
        return;
    }
    if (!finished) {
        // Polling stops before the cut is stopped, so no further answers are requested. The row is
        // then marked interrupted and its end page shown before the removal request. A row that
        // has already finished is just removed.
        thread->stopPolling();
        DownloadVideoThread::stopCut(player);
        finished = true;
        interrupted = true;
        emit sendDownloadIsEnd();
    }
    emit sendDeleteCurrWgt(this);
}
