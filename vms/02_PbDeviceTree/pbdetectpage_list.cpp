// The panel's list pages: the first page of a day with the month's red-point days, the next
// pages on demand, and the reader that turns a page into records, playlists and exports.
#include "pbdetectpage.h"

#include "02_PbDeviceTree/alarm/alarmclip.h"
#include "02_PbDeviceTree/alarm/alarmreply.h"
#include "qvplayer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <cstring>

void pbDetectPage::refreshDetectPage(QString day)
{
    if (!m_player)
        return;
    if (!day.isEmpty())
        m_dayBytes = day.toLatin1();
    else
        day = QString::fromUtf8(m_dayBytes);
    if (!m_device)
        return;

    const QPointer<pbDetectPage> self(this);
    const int month = day.left(6).toInt();
    getQVHttpReqInterface()->getAlarmMessageListRedPoint(
        m_device->deviceId, month, [self](int code, const std::string &text) {
            const QString reply = QString::fromStdString(text);
            QMetaObject::invokeMethod(qApp, [self, code, reply] {
                qDebug() << "refreshDetectPage getAlarmMessageListRedPoint" << code << reply;
                if (self)
                    emit self->refreshRedPoint(reply);
            }, Qt::QueuedConnection);
        });

    m_deviceNumber = m_player->mdevice.deviceId;
    qDebug() << "date:" << day;
    if (!day.isEmpty())
        m_dayText = day;
    const alarmcache::Folders dirs =
        alarmcache::createDownloadDir(QString::number(m_deviceNumber), m_dayText, QDir::currentPath());
    m_imageDir = dirs.image;
    m_videoDir = dirs.video;
    qDebug() << "refreshDetectPage getAlarmMessageList_v2";
    // A new first page: answers to anything asked before it are dropped.
    m_listGeneration++;
    m_pageLoading = false;
    requestPage(0);
}

void pbDetectPage::showMoreAlarm()
{
    if (!m_showMoreBtn->isVisible() || alertMessageInfoList.isEmpty() || !m_player || !m_device)
        return;
    // One next page at a time: the scroll bar may reach its end again while it loads.
    if (m_pageLoading)
        return;
    m_pageLoading = true;
    m_showMoreBtn->setEnabled(false);
    m_showMoreBtn->setText(tr("加载中"));
    const qint64 lastId = alarmcache::analysisImageUrl(alertMessageInfoList.last().imageUrl).stamp.toLongLong();
    qDebug() << "showMoreAlarm" << lastId;
    qDebug() << "showMoreAlarm getAlarmMessageList_v2";
    requestPage(lastId);
    // A next page that never answers gives the button back after a while; its late answer is
    // dropped, so asking again cannot add the same records twice.
    const quint64 generation = m_listGeneration;
    QTimer::singleShot(m_moreAnswerMaxMs, this, [this, generation] {
        if (!m_pageLoading || generation != m_listGeneration)
            return;
        qWarning() << "getAlarmMessageList_v2 (next page) : no answer after" << m_moreAnswerMaxMs << "ms";
        m_listGeneration++;
        pageFailed();
    });
}

void pbDetectPage::onScrollValueChanged(int value)
{
    if (value != m_scrollArea->verticalScrollBar()->maximum())
        return;
    qDebug() << "onScrollValueChanged" << value;
    showMoreAlarm();
}

void pbDetectPage::takeKeyFromPlayer()
{
    const QByteArray key = (channelSerial().isEmpty() ? deviceSerial() : channelSerial()).toUtf8();
    std::memset(m_snKey, 0, sizeof m_snKey);
    std::memcpy(m_snKey, key.constData(), std::min<size_t>(key.size(), sizeof m_snKey - 1));
}

void pbDetectPage::requestPage(qint64 lastId)
{
    takeKeyFromPlayer();
    const QPointer<pbDetectPage> self(this);
    const quint64 generation = m_listGeneration;
    const QString key = QString::fromUtf8(m_snKey);
    getQVHttpReqInterface()->getAlarmMessageList_v2(
        m_dayBytes.constData(), m_player->mdevice.deviceId, m_player->channel, lastId, lastId == 0 ? 1 : 0,
        [self, generation, key](int code, const std::string &text) {
            const QString reply = QString::fromStdString(text);
            // Answers may come on any thread; the panel reads them on its own.
            QMetaObject::invokeMethod(qApp, [self, generation, key, code, reply] {
                if (self)
                    self->takeListAnswer(generation, code, reply, key);
            }, Qt::QueuedConnection);
        });
}

void pbDetectPage::takeListAnswer(quint64 generation, int code, const QString &text, const QString &snKey)
{
    if (generation != m_listGeneration) {
        qDebug() << "alarm list answer of an earlier device or day dropped";
        return;
    }
    emit getAlarmMessageListV2CBSignal(code, text, snKey);
}

void pbDetectPage::receiveJsonDataCb(int code, const QString &str, QString snKey)
{
    QVHttpReq *http = getQVHttpReqInterface();
    const QByteArray serial = deviceSerial().toUtf8();
    m_multiLens = http->check_is_msc(serial.constData()) >= 2;
    m_csf = http->check_is_csf(serial.constData()) != 0;
    emit receiveJsonDataCbToMainThread(code, str, snKey);
}

void pbDetectPage::pageFailed()
{
    // A failed next page gives the button back, so the user can ask again.
    if (m_pageLoading) {
        m_pageLoading = false;
        updateMoreButton();
    }
    emit toDeletePicLabels();
}

void pbDetectPage::receiveJsonDataCbToAnalysis(int code, QString str, QString snKey)
{
    if (snKey != QString::fromUtf8(m_snKey)) {
        qDebug() << "snKey and m_snKey:" << snKey << QString::fromUtf8(m_snKey);
        return;
    }
    AlarmReplyPage page;
    if (code != 1001 || !readAlarmReply(str.toUtf8(), m_multiLens, &page) || !page.hasAlertMsg) {
        // A failure says nothing about further pages: a failed next page keeps the flag.
        if (!m_pageLoading)
            m_hasNextPage = false;
        qDebug() << "alarm list request failed:" << code;
        pageFailed();
        return;
    }
    m_pageLoading = false;
    m_hasNextPage = page.hasNextPage;
    if (page.items.isEmpty()) {
        if (alertMessageInfoList.isEmpty()) {
            m_showMoreBtn->setEnabled(true);
            m_showMoreBtn->setText(tr("暂无报警消息"));
            m_showMoreBtn->adjustSize();
            m_showMoreBtn->show();
        } else {
            m_showMoreBtn->hide();
        }
        qDebug() << "alterMsg size == 0!";
        emit toDeletePicLabels();
        return;
    }
    qDebug() << "receiveJsonDataCbToAnalysis: array_size" << page.items.size() << "skipped" << page.skipped;
    m_clips->setDeviceKinds(m_multiLens, m_csf);
    // An id that cannot name a file may be shared by several events: those go by id and picture.
    auto identity = [](const alertMessageInfo &r) {
        return alarmcache::validMsgId(r.msgID) ? r.msgID : QLatin1Char('\n') + r.msgID + QLatin1Char('\n') + r.imageUrl;
    };
    QSet<QString> known;
    for (const alertMessageInfo &r : alertMessageInfoList)
        known.insert(identity(r));
    for (const AlarmReplyItem &item : page.items) {
        const QString id = identity(item.record);
        if (known.contains(id))
            continue; // an event already listed (pages overlapping) is listed once
        known.insert(id);
        readAlarm(item);
    }
    emit receiveJsonDataCbSuccess(snKey);
}

void pbDetectPage::readAlarm(const AlarmReplyItem &item)
{
    alertMessageInfo record = item.record;
    m_vNumber = item.vNumber;
    if (m_videoDir.isEmpty() || !item.cacheable) {
        alertMessageInfoList.append(record); // no day folder, or no file name: nothing is written
        return;
    }
    record.mp4Path = alarmcache::mp4Path(m_videoDir, item.eventTime, record.msgID);
    record.m3u8Path =
        alarmcache::playlistPath(m_videoDir, item.eventTime, record.msgID, alarmcache::fileLevel(record.imageUrl));
    const QString base = alarmcache::clipBase(m_videoDir, item.eventTime, record.msgID);
    const QString text = m_clips->generateM3U8Content(item.segments, base, record.m3u8Path);
    if (!text.isEmpty()) {
        if (!AlarmClipWriter::writePlaylist(record.m3u8Path, text))
            qDebug() << "alarm playlist not written";
        if (!m_multiLens && !m_csf && !isWithinOneMinute(record.imageUrl) && !QFile::exists(record.mp4Path) &&
            alarmcache::resolveKey(record, QString::fromUtf8(m_snKey), deviceSerial(), savedDevices()))
            m_clips->downloadMp4FromM3U8ByFFmpeg(true, true, 0, record.mp4Path, record.m3u8Path, item.vNumber,
                                                 record.key);
    }
    alertMessageInfoList.append(record);
}

bool pbDetectPage::isWithinOneMinute(const QString &url)
{
    static const QRegularExpression run(QStringLiteral("(\\d{14})"));
    const QRegularExpressionMatch m = run.match(url);
    if (!m.hasMatch())
        return false;
    const QDateTime t = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMddHHmmss"));
    if (!t.isValid()) {
        // Not a time at all: not a fresh event, so its clip may be exported.
        qDebug() << "isWithinOneMinute: the picture's stamp is not a valid time, skipped";
        return false;
    }
    return qAbs(QDateTime::currentDateTime().secsTo(t)) < 60;
}
