// Bringing the picture up on play and render success, with the inset of a two-lens camera.
#include "06_PbVideowindows/playbacklabel.h"

#include "05_VideoWindow/videolable_layout.h"

#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

#include "QvplayerImage.h"

namespace {

// The delay between switching to the picture page and showing the pictures.
const int kShowDelayMs = 200;

} // namespace

void PlayBackLabel::showPlayerView()
{
    if (localCloudStatus) {
        pageLayout->setCurrentIndex(1);
        sdPage->show();
        raiseOverlays();
        // The delayed shows check self and recheck renderState and dayPlayEnded. A tile destroyed,
        // with renderState gone negative, or whose day ended during the delay shows nothing.
        QPointer<PlayBackLabel> self(this);
        if (twoLenses()) {
            // The inset's rectangle is set at once, but the inset itself is shown only after the
            // delay.
            qvplayerImageMulti->setGeometry(tilelayout::insetRect(width(), height()));
            QTimer::singleShot(kShowDelayMs, this, [self] {
                if (self && self->renderState >= 0 && !self->dayPlayEnded) {
                    self->qvplayerImageMulti->show();
                    self->qvplayerImageMulti->raise();
                    self->qvplayerImageMulti->activateWindow();
                }
            });
        }
        QTimer::singleShot(kShowDelayMs, this, [self] {
            if (self && self->renderState >= 0 && !self->dayPlayEnded) {
                self->qvplayerImage->show();
                self->qvplayerImage->activateWindow();
            }
        });
    }
    // These steps run in both modes. renderState 0 is one of the two values multiScreenExchange
    // treats as a picture; showWidgetHwnd later sets 1.
    qvplayerImage->setCurIndex(0);
    qvplayerImage->RegisterOpenGLStatusCallback([this](int status) { openglInitialCallback(status); });
    toStart4GTimer();
    qvplayer->setmute(false, nullptr);
    renderState = 0;
}

void PlayBackLabel::showWidgetHwnd()
{
    if (localCloudStatus) {
        pageLayout->setCurrentIndex(1);
        sdPage->show();
        raiseOverlays();
        qvplayerImage->show();
        if (twoLenses()) {
            // Pictures are shown at once here. Only an unswapped inset gets the default inset
            // rectangle; a swapped one keeps the rectangle it already has.
            QvplayerImage *inset = isLensSwapped() ? qvplayerImage : qvplayerImageMulti;
            if (!isLensSwapped())
                inset->setGeometry(tilelayout::insetRect(width(), height()));
            qvplayerImageMulti->show();
            inset->raise();
            inset->activateWindow();
        }
    }
    qvplayerImage->setCurIndex(1);
    qvplayerImageMulti->setCurIndex(1);
    toStart4GTimer();
    renderState = 1;
    qvplayer->setmute(false, nullptr);
}

void PlayBackLabel::qvplayerImageShowOrHide(bool show)
{
    if (!show) {
        qvplayerImage->hide();
        qvplayerImageMulti->hide();
        return;
    }
    // Hiding always applies to both pictures. Showing is refused while renderState is -1.
    if (renderState == -1)
        return;
    qvplayerImage->show();
    if (twoLenses()) {
        qvplayerImageMulti->show();
        qvplayerImageMulti->activateWindow();
    }
}

