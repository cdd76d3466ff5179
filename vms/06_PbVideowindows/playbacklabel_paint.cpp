// Painting the tile's state, selection and the access-password prompt, the resize rules, the
// two-lens swap and digital zoom.
#include "06_PbVideowindows/playbacklabel.h"

#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "05_VideoWindow/videolable_layout.h"
#include "06_PbVideowindows/playbacklabel_layout.h"
#include "13_LoginPage/iotlogin.h"
#include "toolWidget/customstatebox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgWidget>
#include <QVBoxLayout>

#include "QvplayerImage.h"

namespace {

// Selected and normal tiles differ only in the colour of the frame border. The second rule strips
// borders from direct children, so the frame's border is not repeated on each label and widget
// inside it.
const char kSelectedSheet[] = "QFrame { border: 1px solid #FEA403; } QFrame > QLabel, QFrame > * { border: none; }";
const char kNormalSheet[] = "QFrame { border: 1px solid #21252B; } QFrame > QLabel, QFrame > * { border: none; }";
// Used on whichever picture is the small inset of a two-lens camera. It has no child rule.
const char kInsetSheet[] = "QFrame { border: 1px solid #21252B;}";

// True when the device's status text is "online" or "dormancy". Otherwise it is true only when
// qvplayer's nvrSnNum is non-empty and the device has a parent whose status text is "online".
bool reachable(const QVDevice *d, const QVPlayer *p)
{
    auto is = [](const char *text, const char *want) { return qstrcmp(text, want) == 0; };
    if (is(d->statusText, "online") || is(d->statusText, "dormancy"))
        return true;
    return p->nvrSnNum[0] && d->parent && is(d->parent->statusText, "online");
}

} // namespace

// This only ever applies the selected sheet. A tile whose new number is not the selection keeps
// its old sheet until restyleAll or a click restyles every tile.
void PlayBackLabel::setChNo(unsigned int n)
{
    chNo = n;
    if (n == playSelectIndex)
        setStyleSheet(kSelectedSheet);
}

// Each tile in mPlayVideoList gets the selected sheet when its chNo equals playSelectIndex and the
// normal sheet otherwise, so the previously selected tile loses its border.
void PlayBackLabel::restyleAll()
{
    for (PlayBackLabel *tile : qAsConst(mPlayVideoList))
        tile->setStyleSheet(tile->chNo == playSelectIndex ? kSelectedSheet : kNormalSheet);
}

void PlayBackLabel::showLock()
{
    // The rectangle is recomputed from the current size on each call, so a shown lock still
    // follows resizes. show is called only while the lock is hidden.
    const int W = width(), H = height();
    lockWidget->setGeometry(tilelayout::lockRect(W, H));
    if (lockWidget->isHidden())
        lockWidget->show();
}

// ---- Painting -------------------------------------------------------------------------------

void PlayBackLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // The mutex is held for the whole paint, including the widget shows and hides below.
    QMutexLocker hold(&paintMutex);
    const int W = width(), H = height();
    // The tile's binding, play and login state are gathered into one input, and
    // pbtile::decidePaint turns it into what to show, hide and draw.
    pbtile::PaintInput in;
    in.cloudBound = current_qvcamera != nullptr;
    in.lanBound = current_camera != nullptr;
    in.sleeping = fourthGenerationCamera != nullptr;
    in.sdMode = localCloudStatus;
    in.renderState = renderState;
    in.dayPlayEnded = dayPlayEnded;
    in.sdLoginResult = sdLoginResult;
    in.loginPending = qvplayer->loginPending != 0;
    in.needAuth = qvplayer->mdevice.needAuth != 0;
    in.passwordState = qvplayer->mdevice.deviceLoginState;
    in.sdStatus = qvplayer->sdStatus;
    in.allCount = qvplayer->mdevice.cnt;
    in.eventCount = qvplayer->mdevice.eventCnt;
    // A cloud-bound tile has its state box put in the compact mode and shown before the decision.
    // The decision may then hide it or switch it to the detail mode below.
    if (current_qvcamera) {
        in.reachable = reachable(current_qvcamera, qvplayer);
        in.eventOnly = current_qvcamera->eventOnly != 0;
        pbBox->setDisplayMode(false, false, qvplayer);
        pbBoxShow();
    }
    const pbtile::PaintDecision d = pbtile::decidePaint(in);
    // A LAN tile keeps its state box (its close button) as a cloud tile does.
    if (in.lanBound && !in.cloudBound)
        pbBoxShow();

    // Any Lock value other than Hide and Show leaves the lock widget as it is.
    if (d.lock == pbtile::Lock::Hide)
        lockWidget->hide();
    else if (d.lock == pbtile::Lock::Show)
        showLock();
    if (d.hidePictures) {
        qvplayerImage->hide();
        qvplayerImageMulti->hide();
    }
    if (d.hidePbBox)
        pbBox->hide();
    // This runs after the compact mode was set above, so the detail mode wins whenever the
    // decision asks for it.
    if (d.pbBoxDetail)
        pbBox->setDisplayMode(true, false, qvplayer);
    if (d.hideEndTip)
        endTipWidget->hide();
    if (d.hideAlarmPictures) {
        alarmPlayerImage->hide();
        alarmPlayerImageMulti->hide();
    }
    if (d.showMainPicture)
        qvplayerImage->show();

    QPainter painter(this);
    // Cleared on every paint, so lastPaintedText holds only the text this paint drew, or nothing.
    lastPaintedText.clear();
    // The day-end notice already says it over the tile: the same words are not drawn twice.
    const bool endNoticeShown = dayPlayEnded && endTipWidget->isVisible() && endTipLabel->isVisible();
    // The text is skipped while the day-end notice is visible, unless the decision places it under
    // the lock. d.text is a source string translated in the PlayBackLabel context.
    if (d.text && !(endNoticeShown && !d.underLock)) {
        lastPaintedText = QCoreApplication::translate("PlayBackLabel", d.text);
        painter.setPen(QPen(QColor(255, 255, 255), 1, Qt::SolidLine));
        painter.setFont(font);
        // Under the lock, the text goes in the lock's text area. Otherwise it is centred over the
        // whole tile.
        const QRect rect = d.underLock ? tilelayout::lockTextRect(W, H) : QRect(0, 0, W, H);
        painter.drawText(rect, Qt::AlignCenter, lastPaintedText);
    }
    if (d.disconnectIcon)
        painter.drawPixmap(tilelayout::disconnectRect(W, H), QPixmap(QStringLiteral(":/image/camera_disconnect.png")));
    // An idle tile draws the logo and the number picture chosen by its screenIndex.
    if (d.idle) {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.drawPixmap(tilelayout::logoRect(W, H), QPixmap(QStringLiteral(":/image-velkor/logo_window.png")));
        painter.drawPixmap(tilelayout::numberRect(W, H), QPixmap(tilelayout::numberPicture(screenIndex)));
    }
    // A sleeping camera keeps the dormancy box pinned inside the bottom-right corner on every
    // paint. Any other tile hides the box.
    if (fourthGenerationCamera)
        dormancyBox->move(tilelayout::bottomRightInside(QPoint(0, 0), W, H, dormancyBox->size()));
    else
        dormancyBox->hide();
}

// ---- Selection and the password prompt ------------------------------------------------------

void PlayBackLabel::mousePressEvent(QMouseEvent *event)
{
    // For a cloud camera that needs auth, whose login state is not 1 and with no login pending,
    // the click starts an auth login for the played day. The tile is not selected.
    if (current_qvcamera && qvplayer->mdevice.needAuth && qvplayer->mdevice.deviceLoginState != 1
        && !qvplayer->loginPending) {
        // pbDay is seconds since the epoch, read as a local date. Its year, month and day go on as
        // the integers of "yyyy", "MM" and "dd", so a month of "03" becomes 3.
        const QDate day = QDateTime::fromSecsSinceEpoch(current_qvcamera->pbDay).date();
        getIotUser()->QVplayerToAuthLogin(qvplayer, current_qvcamera, day.toString(QStringLiteral("yyyy")).toInt(),
                                          day.toString(QStringLiteral("MM")).toInt(),
                                          day.toString(QStringLiteral("dd")).toInt());
        return;
    }
    // Every tile is restyled, but only the previously and newly selected tiles are repainted.
    playSelectIndex = chNo;
    for (PlayBackLabel *tile : qAsConst(mPlayVideoList)) {
        tile->setStyleSheet(tile->chNo == playSelectIndex ? kSelectedSheet : kNormalSheet);
        if (int(tile->chNo) == prevplaySelectIndex || tile->chNo == playSelectIndex)
            tile->update();
    }
    emit OperateSDDeviceSignal();
    emit videoSelect(chNo);
    emit sendCurrPbLabIndex(playSelectIndex);
    // The digital-zoom box appears only in localCloudStatus mode. The control box appears only
    // while digital zoom is off.
    if (localCloudStatus)
        dzBoxShow();
    else
        videoDigitalZoomWgt->hide();
    localCloudStatusWgtShow();
    if (!digitalZoomMode)
        vdBoxShow();
    // On a click, the dormancy box is shown only for a sleeping camera on a visible tile.
    if (fourthGenerationCamera && isVisible())
        dormancyBox->show();
    // Only a left press records pressPoint and movePoint and sets leftPressed. Other buttons still
    // select the tile.
    if (event->button() == Qt::LeftButton) {
        pressPoint = movePoint = event->localPos().toPoint();
        leftPressed = true;
    }
}

// ---- Resize ---------------------------------------------------------------------------------

bool PlayBackLabel::eventFilter(QObject *watched, QEvent *event)
{
    // Only this tile's own resize events are handled here. Everything else goes straight to
    // QFrame.
    if (watched != this || event->type() != QEvent::Resize)
        return QFrame::eventFilter(watched, event);
    const int W = width(), H = height();
    // For cameras where check_is_msc returns 2 or more, the inset is resized only when both width
    // and height changed. A change in just one dimension leaves it as it is.
    if (current_qvcamera && getQVHttpReqInterface()->check_is_msc(current_qvcamera->snNum) >= 2
        && W != lastRect.width() && H != lastRect.height()) {
        // The inset is whichever picture carries the multi flag, with qvplayerImageMulti checked
        // first. If neither is flagged, nothing is resized.
        QvplayerImage *inset = qvplayerImageMulti->getMultiFlag() ? qvplayerImageMulti
                               : qvplayerImage->getMultiFlag()    ? qvplayerImage
                                                                  : nullptr;
        // A zero old width gives no previous size to work from, so both pictures are left alone.
        if (inset && lastRect.width() > 0) {
            QvplayerImage *whole = inset == qvplayerImage ? qvplayerImageMulti : qvplayerImage;
            // rescaleInset receives the inset's current rectangle, the old width and the new size.
            // Meanwhile the other picture is set to fill the whole tile.
            inset->setGeometry(tilelayout::rescaleInset(inset->geometry(), lastRect.width(), W, H));
            whole->setGeometry(0, 0, W, H);
        }
    }
    // Stored after the comparison, so the next resize compares against this size.
    lastRect = geometry();
    lockWidget->setGeometry(tilelayout::lockRect(W, H));
    endTipWidget->move(pbtile::centred(W, H, endTipWidget->size()));
    emit OperateSDDeviceSignal();
    return QFrame::eventFilter(watched, event);
}

// ---- Two lenses -----------------------------------------------------------------------------

bool PlayBackLabel::isLensSwapped() const
{
    // Swapped means qvplayerImage carries the multi flag, that is, the main picture is the inset.
    return qvplayerImage->getMultiFlag();
}

void PlayBackLabel::multiScreenExchange()
{
    // renderState 0 and 1 are set by showPlayerView and showWidgetHwnd. Only in those states is
    // the moved picture shown.
    const bool picture = renderState == 0 || renderState == 1;
    if (!isLensSwapped()) {
        // Read before qvplayerImageMulti enters the layout, which manages its geometry from then
        // on. qvplayerImage then takes this rectangle as the new inset.
        const QRect inset = qvplayerImageMulti->geometry();
        sdLayout->removeWidget(qvplayerImage);
        sdLayout->addWidget(qvplayerImageMulti);
        qvplayerImageMulti->setMultiFlag(false);
        qvplayerImage->setMultiFlag(true);
        qvplayerImage->setStyleSheet(kInsetSheet);
        qvplayerImage->setGeometry(inset);
        if (picture) {
            qvplayerImage->show();
            qvplayerImage->raise();
        }
        return;
    }
    // Swapping back moves the inset rectangle from qvplayerImage to qvplayerImageMulti.
    // qvplayerImage returns to the layout slot with its sheet cleared.
    sdLayout->removeWidget(qvplayerImageMulti);
    qvplayerImageMulti->setGeometry(qvplayerImage->geometry());
    sdLayout->addWidget(qvplayerImage);
    qvplayerImage->setMultiFlag(false);
    qvplayerImageMulti->setMultiFlag(true);
    qvplayerImageMulti->setStyleSheet(kInsetSheet);
    qvplayerImage->setStyleSheet(QString());
    if (picture) {
        qvplayerImageMulti->show();
        qvplayerImageMulti->activateWindow();
    }
    // Raised even when not shown, so it sits above the whole picture once it is shown.
    qvplayerImageMulti->raise();
}

void PlayBackLabel::multiScreenRestore()
{
    // Only a swapped tile is changed. After swapping back, the inset is hidden.
    if (!isLensSwapped())
        return;
    multiScreenExchange();
    qvplayerImageMulti->hide();
    qvplayerImageMulti->raise();
}

// ---- Digital zoom ---------------------------------------------------------------------------

void PlayBackLabel::videoDigitalZoomCtl(int digital_zoom)
{
    // After any swap, the picture in layout slot 0 is the whole picture, so zoom acts on it.
    // Anything else in that slot makes the call do nothing.
    QLayoutItem *first = sdLayout->itemAt(0);
    auto *target = first ? qobject_cast<QvplayerImage *>(first->widget()) : nullptr;
    if (target != qvplayerImage && target != qvplayerImageMulti)
        return;
    // 0 and 1 choose the two zoom3 calls. Any other value does nothing.
    if (digital_zoom == 0)
        target->zoom3(1, -1, -1);
    else if (digital_zoom == 1)
        target->zoom3(-1, -1, -1);
}
