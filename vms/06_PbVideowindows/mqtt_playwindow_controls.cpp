// The alarm clip page's controls: full-area mode, back, volume, calendar and the application-wide
// event filter (rows shown again on hover in full-area mode, the volume slider closed by a press
// elsewhere, the time slider dragged).
#include "06_PbVideowindows/mqtt_playwindow.h"

#include "06_PbVideowindows/cloudsetting.h"
#include "06_PbVideowindows/cuatomcalendar.h"
#include "06_PbVideowindows/playbackhelpers.h"
#include "config/configinfo.h"
#include "mainvms.h"

#include <QCursor>
#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include "QvplayerImage.h"
#include "StandardPlayer.h"

// Toggles full-area mode. Entering saves both row heights, so the event filter can restore them on
// hover, and leaving only swaps the icon and tooltip back. In either direction, widgetHeightChange
// and PlaybackDetectMax tell others about the change.
void MqttPlayWindow::setMaxPlay()
{
    QString icon;
    if (fullScreen) {
        icon = QStringLiteral(":/image/max.png");
        maxBtn->setToolTip(tr("全屏"));
    } else {
        icon = QStringLiteral(":/image/max_back.png");
        maxBtn->setToolTip(tr("退出全屏"));
        // The heights are read on entry, before the event filter collapses the rows.
        savedTimeRowHeight = timeRow->height();
        savedButtonRowHeight = buttonRow->height();
    }
    fullScreen = !fullScreen;
    maxBtn->setIcon(QIcon(icon));
    emit widgetHeightChange();
    // With no main window handle, only the page's own state changes.
    if (gMainVmsHandel)
        gMainVmsHandel->PlaybackDetectMax();
}

void MqttPlayWindow::backToPbpage()
{
    if (playing) {
        standardPlayer->Stop();
        playing = false;
    }
    // Full-area mode is left before the page returns, so the main window is back in its normal
    // state.
    if (fullScreen)
        setMaxPlay();
    mp4Path.clear();
    picturePath.clear();
    m3u8Path.clear();
    // The key's bytes are overwritten with zeros before the buffer is released.
    key.fill('\0');
    key.clear();
    playing = false;
    ended = false;
    mainRender->hide();
    timeSlider->setMaximum(0);
    startTimeLab->setText(pbhelpers::clipTimeText(0));
    endTimeLab->setText(pbhelpers::clipTimeText(0));
    emit backToPbpageSignal();
}

void MqttPlayWindow::showAudioSlider()
{
    if (audioSlider->isVisible()) {
        audioSlider->hide();
    } else {
        audioSlider->setValue(ConfigInfo::GetInstance()->getConfigAudoValue());
        const QPoint g = mapToGlobal(QPoint(0, 0));
        // Placed in global coordinates: its left edge lines up with the volume button, and its
        // bottom with the bottom of the video area.
        audioSlider->move(g.x() + rightBox->x() + volumeBtn->x(), g.y() + videoArea->height() - audioSlider->height());
        audioSlider->show();
    }
    audioSliderShown = !audioSliderShown;
}

void MqttPlayWindow::changeVolumeValue(int value)
{
    if (value < 0 || value > 100) {
        qWarning() << " value is err " << value;
        return;
    }
    // For example, 0 gives level 1 (mute), 20 gives 2, 50 gives 3 and 90 gives 4; the icon changes
    // only when the level does.
    const int level = value == 0 ? 1 : value <= 33 ? 2 : value <= 66 ? 3 : 4;
    if (level != volumeLevelShown) {
        changeVolumeIcon(level);
        volumeLevelShown = level;
    }
    standardPlayer->SetVolume(value);
    ConfigInfo::GetInstance()->setConfigAudoValue(audioSlider->value());
}

void MqttPlayWindow::changeVolumeIcon(int level)
{
    static const char *const icons[] = {":/image/is_mute.png", ":/image/second_gear.png", ":/image/third_gear.png",
                                        ":/image/max_gear.png"};
    // Levels outside 1..4 are ignored; level n shows icons[n-1].
    if (level < 1 || level > 4)
        return;
    volumeBtn->setIcon(QIcon(QLatin1String(icons[level - 1])));
    volumeBtn->setProperty("volumeIcon", QLatin1String(icons[level - 1]));
}

void MqttPlayWindow::showCustomCalender()
{
    // Centred over the video area, with its bottom at the area's bottom edge.
    calendarWgt->move(videoArea->width() / 2 - calendarWgt->width() / 2, videoArea->height() - calendarWgt->height());
    calendarWgt->currSelectHide();
}

void MqttPlayWindow::selectDetectDate(QDate const &date)
{
    const QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    calendarLabel->setText(text);
    // The label shows yyyy-MM-dd, and the signal carries the same text without dashes, as
    // yyyyMMdd.
    emit refreshDetectDate(QString(text).remove(QLatin1Char('-')));
}

bool MqttPlayWindow::sliderDrag(QObject *watched, QEvent *event)
{
    if (watched != timeSlider)
        return false;
    auto valueAt = [this](const QMouseEvent *e) {
        return cloudclip::sliderValueAt(e->pos().x(), timeSlider->width(), timeSlider->minimum(),
                                        timeSlider->maximum());
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A press jumps the handle to the clicked point, and a move drags it; the seek waits for
        // the release, so a drag seeks only once.
        const int value = valueAt(static_cast<QMouseEvent *>(event));
        timeSlider->setValue(value);
        qDebug() << "sliderValue:" << value;
        sliderPressed = true;
        return true;
    }
    case QEvent::MouseMove:
        if (!sliderPressed)
            return false;
        timeSlider->setValue(valueAt(static_cast<QMouseEvent *>(event)));
        return true;
    case QEvent::MouseButtonRelease:
        if (!sliderPressed)
            return false;
        sliderPressed = false;
        videoSeek(timeSlider->value());
        return true;
    default:
        return false;
    }
}

bool MqttPlayWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Every other event type goes straight to QWidget.
    if (type != QEvent::Enter && type != QEvent::Leave && type != QEvent::MouseButtonPress
        && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const QString name = watched->objectName();
    const bool detectMax = gMainVmsHandel && gMainVmsHandel->isMaxStatusPlaybackDetect();
    const bool isRow = name == QLatin1String("widget_2") || name == QLatin1String("widget_3");
    // The two rows, found by their object names, are restored only while the main window reports
    // the playback detect max state.
    if (type == QEvent::Enter && isRow && detectMax) {
        timeRow->setFixedHeight(savedTimeRowHeight);
        buttonRow->setFixedHeight(savedButtonRowHeight);
    }
    // The rows collapse only when neither the volume slider nor the calendar is open, so neither
    // is cut off.
    if (type == QEvent::Leave && isRow && detectMax && audioSlider->isHidden() && calendarWgt->getIsHide()) {
        timeRow->setFixedHeight(0);
        buttonRow->setFixedHeight(5);
    }
    // Presses on the main window object itself are not handled here.
    if (type == QEvent::MouseButtonPress && name != QLatin1String("MainVmsWindow")) {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPos();
        const bool onSlider = audioSlider->frameGeometry().contains(global);
        if (audioSlider->isVisible() && !onSlider)
            showAudioSlider();
        if (fullScreen) {
            const QPoint cursor = QCursor::pos();
            const QRect timeRect(timeRow->mapToGlobal(QPoint(0, 0)), timeRow->size());
            const QRect buttonRect(buttonRow->mapToGlobal(QPoint(0, 0)), buttonRow->size());
            // A press outside both rows and the slider in full-area mode collapses the time row to
            // 0 and the button row to 5 pixels, which leaves a strip the pointer can still enter.
            if (!timeRect.contains(cursor) && !buttonRect.contains(cursor) && !onSlider) {
                timeRow->setFixedHeight(0);
                buttonRow->setFixedHeight(5);
            }
        }
    }
    // The drag check comes after the hover and press handling above, so one event can do both.
    if (sliderDrag(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}
