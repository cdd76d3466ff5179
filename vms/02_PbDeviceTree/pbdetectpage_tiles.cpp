// The panel's tiles and the clip hand-off to the playback page: a tile's play button, or the
// clip bar's next and previous buttons, send the event's picture, playlist, MP4 and key.
#include "pbdetectpage.h"

#include "02_PbDeviceTree/alarm/picturewidget.h"
#include "13_LoginPage/authlogin.h"
#include "qvplayer.h"

#include <QDateTime>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void pbDetectPage::refreshPicLabel(QString snKey)
{
    qDebug() << "refreshPicLabel:" << alertMessageInfoList.size();
    if (snKey != QString::fromUtf8(m_snKey)) {
        qDebug() << "snKey and m_snKey differ: tiles of an earlier device not built";
        return;
    }
    // The column is refilled in place: tiles already standing take their record's values again
    // (as a new tile would show them) and only what changed is redrawn, so a next page costs its
    // own tiles, not every tile above it. A column with deleted tiles is built anew.
    const int n = alertMessageInfoList.size();
    if (m_tiles.contains(nullptr) || m_imageLay->count() != m_tiles.size()) {
        deleteAllTiles();
        m_tiles.clear();
    }
    while (m_tiles.size() > n) {
        PictureWidget *extra = m_tiles.takeLast();
        m_imageLay->removeWidget(extra);
        delete extra;
    }
    for (int i = 0; i < n; i++) {
        const alertMessageInfo &record = alertMessageInfoList[i];
        PictureWidget *tile = nullptr;
        if (i < m_tiles.size()) {
            tile = m_tiles[i];
            disconnect(tile, &PictureWidget::on_playButton_clicked, this, nullptr);
            if (PictureWidget::keepsInfoText(record.eventType))
                tile->clearInfo();
            tile->setPlayStatus(false);     // a new tile starts with the play icon
        } else {
            tile = new PictureWidget(m_imageLay->parentWidget());
            m_imageLay->addWidget(tile);
            m_tiles.append(tile);
        }
        tile->setIndex(i);
        tile->setDuration(record.videoDuration);
        tile->setInfoLabel(record.eventType);
        // The live panel plays no clips, but a locked event keeps its button there too: it is
        // the only way to unlock it.
        tile->isWhichTree(m_live && !record.locked);
        tile->setTimeLabel(alarmcache::analysisImageUrl(record.imageUrl).stamp);
        tile->setIsLock(record.locked);
        tile->setPicture(record.picturePath);
        if (record.locked)
            connect(tile, &PictureWidget::on_playButton_clicked, this, &pbDetectPage::toGetAuthLoginBox);
        else
            connect(tile, &PictureWidget::on_playButton_clicked, this, &pbDetectPage::picClick);
    }
    updateMoreButton();
}

void pbDetectPage::updateMoreButton()
{
    const int n = alertMessageInfoList.size();
    const bool show = n % PAGE_SIZE != 0 ? m_hasNextPage : n != 0;
    if (!show) {
        m_showMoreBtn->hide();
        return;
    }
    m_showMoreBtn->setEnabled(true);
    m_showMoreBtn->setText(tr("查看更多"));
    m_showMoreBtn->adjustSize();
    m_showMoreBtn->show();
}

void pbDetectPage::handOff(int index)
{
    picWidgetPlayStatusChange();
    const alertMessageInfo &record = alertMessageInfoList[index];
    const int n = alertMessageInfoList.size();
    // The first event always offers a next one, even when it is the only one.
    emit sendPreAndNextButtonIcon(index != 0, index == 0 || index != n - 1);
    const QString key =
        alarmcache::findAlarmKey(record.imageUrl, QString::fromUtf8(m_snKey), deviceSerial(), savedDevices());
    if (key.isNull())
        return;
    // The receivers get a copy of their own for the call, never a pointer into the panel or the
    // saved passwords, which the call may change.
    QByteArray keyCopy = key.toUtf8();
    const QString picture = record.picturePath, playlist = record.m3u8Path, mp4 = record.mp4Path;
    const int duration = record.videoDuration.toInt();
    emit sendVideoFile(keyCopy.data(), picture, playlist, mp4, duration, index);
}

void pbDetectPage::picClick(int index)
{
    if (m_live || index < 0 || index >= alertMessageInfoList.size() || alertMessageInfoList[index].locked)
        return;
    qDebug() << "picClick:" << index;
    m_playingIndex = index;
    handOff(index);
}

void pbDetectPage::PlayNext()
{
    const int n = alertMessageInfoList.size();
    int p = m_playingIndex;
    if (p > n) {
        p = 0; // left over from a longer list: step on from the first event
        m_playingIndex = 0;
    }
    if (p == n - 1)
        return;
    m_playingIndex = p + 1;
    if (p + 1 < 0 || p + 1 >= n || alertMessageInfoList[p + 1].locked)
        return;
    handOff(p + 1);
}

void pbDetectPage::PlayPre()
{
    const int n = alertMessageInfoList.size();
    int p = m_playingIndex;
    if (p > n) {
        p = 1;
        m_playingIndex = 1;
    } else if (p <= 0) {
        return;
    }
    m_playingIndex = p - 1;
    if (p - 1 >= n || alertMessageInfoList[p - 1].locked)
        return;
    handOff(p - 1);
}

void pbDetectPage::picWidgetPlayStatusChange()
{
    for (int i = 0; i < m_tiles.size(); i++)
        if (m_tiles[i])
            m_tiles[i]->setPlayStatus(i == m_playingIndex);
}

void pbDetectPage::picWidgetPlayStatusRestore()
{
    m_playingIndex = -1;
    for (PictureWidget *tile : m_tiles)
        if (tile)
            tile->setPlayStatus(false);
}

void pbDetectPage::toGetAuthLoginBox(int index)
{
    authLogin *prompt = getAuthLogin();
    if (m_live || !m_device) {
        prompt->setDate(0, 0, 0);
    } else {
        const QDate d = QDateTime::fromSecsSinceEpoch(static_cast<quint32>(m_device->pbDay)).date();
        prompt->setDate(d.year(), d.month(), d.day());
    }
    prompt->setQV(m_player, m_device);
    prompt->setPicUnLock(index);
    prompt->raise();
    prompt->activateWindow();
    prompt->show();
    prompt->toSetFocus();
}
