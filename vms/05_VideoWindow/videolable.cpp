// The tile's construction, render widgets, painting, selection, mouse handling, lens swap,
// pet feeding, closing and destruction.
#include "05_VideoWindow/videolable.h"

#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/presetpointlist.h"
#include "05_VideoWindow/videocontrlbox.h"
#include "05_VideoWindow/videodigitalzoomwgt.h"
#include "05_VideoWindow/videodirectwgt.h"
#include "05_VideoWindow/videolable_layout.h"
#include "05_VideoWindow/videozoomfocuswgt.h"
#include "13_LoginPage/iotlogin.h"
#include "camera/cameradevice.h"
#include "config/configinfo.h"
#include "toolWidget/custom_tip/customtip.h"
#include "toolWidget/customstatebox.h"
#include "toolWidget/widgetsheets.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "MemPlayer.h"
#include "QvplayerImage.h"

// Registry of every tile. The constructor appends each tile and the destructor removes it;
// restyleAll and tileByChIndex walk it in construction order.
QList<VideoLable *> VideoLable::mVideoList;
// Shared by all tiles: the chIndex whose frame gets the selected sheet. The destructor resets it
// to 0 once the last tile is gone.
unsigned int VideoLable::selectIndex = 0;

namespace {

// The second rule strips the border from the tile's child labels and widgets, so only the tile's
// own frame is outlined. restyleAll compares styleSheet() with this exact text, so a tile set to
// any other text is always re-sheeted.
const char kSelectedSheet[] = "QFrame { border: 1px solid #FEA403;  } QFrame > QLabel, QFrame > * { border: none; }";
const char kNormalSheet[] = "QFrame { border: 1px solid #21252B;  } QFrame > QLabel, QFrame > * { border: none; }";
// Put on whichever render widget currently plays the inset role: at construction, after a lens
// swap and after a restore.
const char kInsetSheet[] = "QFrame { border: 1px solid #21252B;}";
// Centred both ways (alignment value 132).
const int kTextFlags = Qt::AlignHCenter | Qt::AlignVCenter;
// Used by showPlayerView to defer showing the render widgets after playSuccess.
const int kShowDelayMs = 200;

} // namespace

// ---- Construction ---------------------------------------------------------------------------

VideoLable::VideoLable(QWidget *parent)
    : QFrame(parent)
{
    // With tracking on, move events arrive even when no button is held.
    setMouseTracking(true);
    setLineWidth(1);
    setStyleSheet(kNormalSheet);
    // Registering here lets restyleAll and tileByChIndex reach the tile from the start.
    mVideoList.append(this);
    // Without this, dragEnterEvent and dropEvent would never be delivered.
    setAcceptDrops(true);

    lockIcon = new QSvgWidget(QStringLiteral(":/image/lab_lock.svg"), this);
    lockIcon->setObjectName(QStringLiteral("lockIcon"));
    lockIcon->hide();

    // Must run before the state box is built, because the next lines hand it qvPlayer, which
    // buildRenderWidgets creates.
    buildRenderWidgets();

    customStateBox = new CustomStateBox(this);
    customStateBox->setDisplayMode(false, true, qvPlayer);
    customStateBox->setAttribute(Qt::WA_TranslucentBackground);

    // Must run before the connects below: the wakeUpSignal connection needs the dormancyBox
    // created here.
    buildOverlays();

    font = velkor::appFont(24);

    // Three timers drive sleep. The 120 s single-shot inactivity timer leads to sleepNotice. The
    // 30 s single-shot sleep timer leads to toCloseFourthGCamera. The 1 s repeating dormancy timer
    // feeds dormancyTick.
    inactivityTimer = new QTimer(this);
    inactivityTimer->setObjectName(QStringLiteral("inactivityTimer"));
    inactivityTimer->setInterval(120000);
    inactivityTimer->setSingleShot(true);
    sleepTimer = new QTimer(this);
    sleepTimer->setObjectName(QStringLiteral("sleepTimer"));
    sleepTimer->setInterval(30000);
    sleepTimer->setSingleShot(true);
    dormancyTimer = new QTimer(this);
    dormancyTimer->setObjectName(QStringLiteral("dormancyTimer"));
    dormancyTimer->setInterval(1000);

    connect(dormancyBox, &DormancyBox::wakeUpSignal, this, &VideoLable::wakeUp);
    // Mouse presses, tile resizes and OperateDevice all emit this, so each of them reaches
    // onOperation.
    connect(this, &VideoLable::OperateDeviceSignal, this, &VideoLable::onOperation);
    connect(dormancyTimer, &QTimer::timeout, this, &VideoLable::dormancyTick);
    connect(this, &VideoLable::dormancyBoxToSetSignal, this, &VideoLable::dormancyBoxToSetVoid);
    connect(inactivityTimer, &QTimer::timeout, this, &VideoLable::sleepNotice);
    connect(this, &VideoLable::recResult, this, &VideoLable::recSuccess);
    connect(sleepTimer, &QTimer::timeout, this, &VideoLable::toCloseFourthGCamera);
    connectOverlays();
    connectCommands();
    connectSession();

    // The tile filters its own events, so eventFilter sees its Resize events before QFrame handles
    // them.
    installEventFilter(this);
}

void VideoLable::buildRenderWidgets()
{
    mainImage = new QvplayerImage(true, this);
    mainImage->setObjectName(QStringLiteral("mainImage"));
    mainImage->hide();
    insetImage = new QvplayerImage(true, this);
    insetImage->setObjectName(QStringLiteral("insetImage"));
    // The multi flag marks the inset role. multiScreenExchange and multiScreenRestore move it
    // between the two widgets, and eventFilter reads it.
    insetImage->setMultiFlag(true);
    insetImage->setStyleSheet(kInsetSheet);
    insetImage->hide();

    // The layout only ever holds the big picture. The inset floats over it and is placed by
    // setGeometry.
    imageLayout = new QVBoxLayout(this);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imageLayout->setSpacing(0);
    imageLayout->addWidget(mainImage);

    // The player has no parent. The destructor deletes it, after the always-on player built on it
    // has been deleted.
    qvPlayer = new QVPlayer;
    aovPlayer = new AovPlayer(qvPlayer);
    // The always-on time may come from a player thread: the signal brings it to the GUI thread.
    aovPlayer->RegisterAovPlayerCallback([this](unsigned seconds) { playerAovTimeCallback(int(seconds)); });

    // The player renders into both native windows at once; the count passed must match the array
    // size.
    void *windows[2] = {mainImage->getRenderWindow(), insetImage->getRenderWindow()};
    qvPlayer->setPlay(windows, 2);
    ConfigInfo *config = ConfigInfo::GetInstance();
    // The UTF-8 buffers are temporaries, so the pointers are valid only for the duration of each
    // call.
    qvPlayer->setSDLDeviceName(config->getOutputDeviceName().toUtf8().constData());
    qvPlayer->setMicrophoneDeviceName(config->getInputDeviceName().toUtf8().constData());
    // Cached at construction: it keeps naming mainImage's window even after a lens swap makes
    // mainImage the inset.
    renderWindow = mainImage->getRenderWindow();
    mplayer = new MemPlayer;
}

void VideoLable::buildOverlays()
{
    // Every overlay starts hidden with a translucent background; the show helpers decide later
    // when each appears.
    auto prepare = [](QWidget *w) {
        w->setAttribute(Qt::WA_TranslucentBackground);
        w->hide();
    };
    videoContrlBox = new VideoContrlBox(this);
    prepare(videoContrlBox);
    dormancyBox = new DormancyBox(this);
    prepare(dormancyBox);
    dormancyBox->initDormancyTime();
    videoDirectWgt = new VideoDirectWgt(this);
    prepare(videoDirectWgt);
    videoZoomFocusWgt = new VideoZoomFocusWgt(this);
    prepare(videoZoomFocusWgt);
    videoDigitalZoomWgt = new VideoDigitalZoomWgt(this);
    prepare(videoDigitalZoomWgt);
    presetPointVerticalList = new PresetPointVerticalList(this);
    prepare(presetPointVerticalList);
    presetPointHorizontalList = new PresetPointHorizontalList(this);
    prepare(presetPointHorizontalList);
}

void VideoLable::connectSession()
{
    IOTLogin *session = getIotUser();
    // Only a tile holding a cloud camera or a sleeping camera closes; idle and LAN-only tiles
    // ignore the broadcast.
    connect(session, &IOTLogin::closeAllQvCamera, this, [this] {
        qDebug() << "closeAllQvCamera";
        if (qvCameraPoint || fourthGenerationCamera)
            closeCamera();
    });
    connect(session, &IOTLogin::toChangeItemNameSingal, this, [this](QVDevice *device, QString name) {
        if (device && device == qvCameraPoint)
            setToolTip(name);
    });
    // A deleted device closes the tile whether it is shown live or held asleep.
    connect(session, &IOTLogin::updateToDeleteQVDevice, this, [this](QVDevice *device) {
        if (device && (device == qvCameraPoint || device == fourthGenerationCamera))
            closeCamera();
    });
    // The session decides on the access password in its own slot of this signal; queued, the
    // tile repaints after that decision and shows the lock, or goes on loading.
    connect(session, &IOTLogin::toQVplayerLiveNeedAuthSignal, this, [this](QVPlayer *player, QVDevice *) {
        // The session broadcasts for every player, so only this tile's player triggers a repaint.
        if (player == qvPlayer)
            update();
    }, Qt::QueuedConnection);
    // The callback is unregistered before it is registered again. The show handlers are
    // disconnected and reconnected, so each status change is delivered once.
    connect(session, &IOTLogin::RegisterStatusCallbackAgainSignal, this, [this](QVPlayer *player) {
        if (player != qvPlayer)
            return;
        qvPlayer->UnregisterStatusCallback();
        disconnectShowHandlers();
        registerPlayerStatus();
        connectShowHandlers();
    });
}

VideoLable::~VideoLable()
{
    qDebug() << "~VideoLable()";
    // Set before closeCamera, so closeCamera skips the logout-and-login of a sleeping camera and
    // the player is deleted instead.
    destroying = true;
    closeCamera();
    // The frame-fed player's callbacks are dropped and its port is freed before the player is
    // deleted. A port of -1 means none was taken.
    mplayer->UnregisterStatusCallback();
    mplayer->UnRegisterDecodeModeCallback();
    if (mplayerPort >= 0)
        mplayer->FreePort(mplayerPort);
    delete mplayer;
    mplayer = nullptr;
    // Deleted before qvPlayer, since it was constructed on that player.
    delete aovPlayer;
    aovPlayer = nullptr;
    // Deleting the player ends its device session and streams.
    getIotUser()->forgetPlayer(qvPlayer);
    delete qvPlayer;
    qvPlayer = nullptr;
    mVideoList.removeAll(this);
    // Once no tile is left, a later first tile starts with index 0 selected again.
    if (mVideoList.isEmpty())
        selectIndex = 0;
}

VideoLable *VideoLable::tileByChIndex(unsigned int n)
{
    // A linear scan: with duplicate numbers, the tile built first wins.
    for (VideoLable *tile : qAsConst(mVideoList))
        if (tile->chIndex == n)
            return tile;
    return nullptr;
}

QWidget *VideoLable::getLockIcon() const
{
    return lockIcon;
}

// ---- Numbering and selection ----------------------------------------------------------------

void VideoLable::setChNo(unsigned int n)
{
    chIndex = n;
    // A tile numbered to the selected index gets the selected frame. Other tiles keep their sheet
    // until restyleAll runs.
    if (n == selectIndex)
        setStyleSheet(kSelectedSheet);
}

void VideoLable::setScreenIndex(unsigned int n)
{
    if (screenIndex != n)
        screenIndex = n;
}

void VideoLable::setSelectIndex(unsigned int n)
{
    // Every tile's frame follows the new index, but the signal carries this tile's own chIndex,
    // not n.
    selectIndex = n;
    restyleAll();
    emit videoSelect(chIndex);
}

void VideoLable::restyleAll()
{
    // Only the tiles whose frame changes: setting a sheet re-polishes the tile and all its
    // children, which across a 25-tile wall held the GUI thread for seconds.
    for (VideoLable *tile : qAsConst(mVideoList)) {
        // QLatin1String compares against the current QString sheet without building a new QString
        // per tile.
        const QLatin1String sheet(tile->chIndex == selectIndex ? kSelectedSheet : kNormalSheet);
        if (tile->styleSheet() != sheet)
            tile->setStyleSheet(sheet);
    }
}

// With announce false, a caller selects the tile without emitting videoSelect.
void VideoLable::selectThis(bool announce)
{
    selectIndex = chIndex;
    restyleAll();
    if (announce) {
        qDebug() << "emit videoSelect(this->chIndex)";
        emit videoSelect(chIndex);
    }
}

void VideoLable::currentVideoLabZoom()
{
    emit videoDoubleClick(chIndex);
}

void VideoLable::OperateDevice()
{
    emit OperateDeviceSignal();
}

// ---- Player status and the render widgets ---------------------------------------------------

void VideoLable::registerPlayerStatus()
{
    // Signals emitted from another thread reach the tile's slots queued on the GUI thread.
    qvPlayer->RegisterStatusCallback([this](int status) { playerStatusCallback(status); });
}

void VideoLable::playerStatusCallback(int status)
{
    // Status 1 means a picture is playing, shown through showPlayerView. Status 2 means the
    // window-handle renderer is ready, shown through showWidgetHwnd. Any other status is ignored.
    if (status == 1)
        emit playSuccess();
    else if (status == 2)
        emit d3d11RenderSuccess();
}

void VideoLable::connectShowHandlers()
{
    // UniqueConnection keeps repeated registrations from calling the slots twice for one status.
    connect(this, &VideoLable::playSuccess, this, &VideoLable::showPlayerView, Qt::UniqueConnection);
    connect(this, &VideoLable::d3d11RenderSuccess, this, &VideoLable::showWidgetHwnd, Qt::UniqueConnection);
}

void VideoLable::disconnectShowHandlers()
{
    disconnect(this, &VideoLable::playSuccess, this, &VideoLable::showPlayerView);
    disconnect(this, &VideoLable::d3d11RenderSuccess, this, &VideoLable::showWidgetHwnd);
}

bool VideoLable::boundLensCount2() const
{
    // The && short-circuit means the lens count is only queried when a cloud camera is bound; two
    // or more lenses count as true.
    return qvCameraPoint && getQVHttpReqInterface()->check_is_msc(qvPlayer->mdevice.snNum) >= 2;
}

void VideoLable::showInsetIfTwoLenses(bool activate)
{
    if (!boundLensCount2())
        return;
    insetImage->show();
    if (activate)
        activateMain();
}

// Keeps the keyboard with the video: activates the tile's window only when no window of the
// client is active. Activating it again changes nothing, and taking activation from a dialog or
// the login window would put the grid over it.
void VideoLable::activateMain()
{
    QWidget *top = window();
    // Activation happens only when the window is shown and the application has no active window;
    // otherwise the active window is left alone.
    if (top->isVisible() && !QApplication::activeWindow())
        mainImage->activateWindow();
}

void VideoLable::openglInitialCallback(int value)
{
    // Only value -1 is logged. It is logged in software decode, or in hardware decode when the
    // picture is not drawn in paint mode 1.
    if (value != -1)
        return;
    if (decodeMode == 0 || (decodeMode == 1 && paintMode != 1))
        qDebug() << "paint errrrr";
}

// What both player states share: a login marked pending (the always-on wake) is over, the idle
// timer of a low-power camera starts, and the sound follows the mute flag.
void VideoLable::pictureArrived()
{
    // While a LAN camera is bound, the login, sleep timer and mute handling below are skipped.
    if (cameraPoint)
        return; // the cloud player's session is not in use
    // Clearing this makes paintEvent stop drawing the pending-login state.
    qvPlayer->loginPending = 0;
    toStart4GTimer();
    aovPlayer->aov_again_dormant();
    // A mute flag of 0 turns the sound on; any other value leaves it as it is.
    if (qvPlayer->mdevice.is_mute == 0) {
        qDebug() << " is_mute" << qvPlayer->mdevice.is_mute;
        qvPlayer->setmute(false, nullptr);
    }
}

void VideoLable::showPlayerView()
{
    // Re-registered on every playSuccess, each time replacing the GL status handler with this
    // tile's.
    mainImage->RegisterOpenGLStatusCallback([this](int value) { openglInitialCallback(value); });
    mainImage->setCurIndex(0);
    if (boundLensCount2()) {
        insetImage->setCurIndex(0);
        insetImage->setGeometry(tilelayout::insetRect(width(), height()));
        // Both widgets appear after 200 ms. The timers are tied to the tile, so they are dropped
        // if the tile is destroyed first.
        QTimer::singleShot(kShowDelayMs, this, [this] {
            insetImage->show();
            activateMain();
        });
    }
    QTimer::singleShot(kShowDelayMs, this, [this] {
        mainImage->show();
        activateMain();
    });
    pictureArrived();
    // Mode 0 marks the GL path; showWidgetHwnd sets mode 1. paintEvent and qvplayerImageShowOrHide
    // only reshow the pictures in these two modes.
    paintMode = 0;
}

void VideoLable::showWidgetHwnd()
{
    paintMode = 1;
    // Unlike the GL path, the widgets switch to index 1 and show at once, with no delay.
    mainImage->setCurIndex(1);
    mainImage->show();
    if (boundLensCount2()) {
        insetImage->setCurIndex(1);
        insetImage->setGeometry(tilelayout::insetRect(width(), height()));
        insetImage->show();
        activateMain();
    }
    pictureArrived();
}

void VideoLable::qvplayerImageShowOrHide(bool show)
{
    if (!show) {
        mainImage->hide();
        insetImage->hide();
        return;
    }
    // paintMode -1 means nothing has played yet, so there is no picture to show.
    if (paintMode != 0 && paintMode != 1)
        return;
    mainImage->show();
    showInsetIfTwoLenses(true);
}

// ---- Painting -------------------------------------------------------------------------------

void VideoLable::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // paintMutex is held for the whole paint.
    QMutexLocker hold(&paintMutex);
    const int W = width(), H = height();
    tilelayout::PaintInput in;
    in.width = W;
    in.height = H;
    in.cloudBound = qvCameraPoint != nullptr;
    if (qvCameraPoint) {
        // statusText may fill its array with no terminator; qstrnlen stops at the array size.
        const QByteArray status(qvCameraPoint->statusText, int(qstrnlen(qvCameraPoint->statusText, sizeof qvCameraPoint->statusText)));
        // Only online or dormancy counts as reachable; any other status, empty included, does not.
        in.reachable = status == "online" || status == "dormancy";
    }
    in.loginPending = qvPlayer->loginPending != 0;
    in.passwordProtected = qvPlayer->mdevice.needAuth != 0;
    in.passwordState = qvPlayer->mdevice.deviceLoginState;
    in.paintMode = paintMode;
    in.liveStartState = qvPlayer->reconnectState;
    in.loginErrorCode = loginErrorCode;
    in.sleeping = fourthGenerationCamera != nullptr;
    in.screenIndex = screenIndex;
    in.lanBound = !cameraPoint.isNull();
    // decidePaint only returns the decision. Everything below applies it to widgets and draws it.
    const tilelayout::PaintDecision d = tilelayout::decidePaint(in);

    if (d.hideRenders) {
        mainImage->hide();
        insetImage->hide();
    }
    if (d.lock == tilelayout::LockAction::Hide) {
        lockIcon->hide();
    } else if (d.lock == tilelayout::LockAction::Show && lockIcon->isHidden()) {
        lockIcon->setGeometry(tilelayout::lockRect(W, H));
        lockIcon->show();
    }
    if (d.hideStateBox)
        customStateBox->hide();
    if (d.showStateBox)
        cusBoxShow(true);

    QPainter painter(this);
    // Cleared on every paint, so paintedText is empty whenever no text is drawn.
    lastPaintedText.clear();
    if (d.text) {
        // d.text is translated in the VideoLable context, so it must be a source string of that
        // context.
        lastPaintedText = QCoreApplication::translate("VideoLable", d.text);
        painter.setPen(QPen(Qt::white));
        painter.setFont(font);
        painter.drawText(d.textRect, kTextFlags, lastPaintedText);
    }
    if (!d.picture.isEmpty())
        painter.drawPixmap(d.pictureRect, QPixmap(d.picture));
    if (d.idle) {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.drawPixmap(d.logo, QPixmap(QStringLiteral(":/image-velkor/logo_window.png")));
        painter.drawPixmap(d.number, QPixmap(d.numberPicture));
    }

    // For a sleeping camera, every paint repositions the dormancy box, shows the state box and
    // brings back any picture already played.
    if (fourthGenerationCamera) {
        dormancyBoxUpdatePos();
        cusBoxShow(true);
        if (paintMode == 0 || paintMode == 1) {
            mainImage->show();
            showInsetIfTwoLenses(true);
        }
    } else {
        dormancyBox->hide();
    }
}

// ---- Mouse, wheel, hover and resize ---------------------------------------------------------

void VideoLable::mousePressEvent(QMouseEvent *event)
{
    // A password-protected cloud device that is not logged in, with no login pending, makes a
    // press only start the password login. The tile is neither selected nor shows its overlays.
    if (qvCameraPoint && qvPlayer->mdevice.needAuth && qvPlayer->mdevice.deviceLoginState != 1
        && !qvPlayer->loginPending) {
        getIotUser()->QVplayerToAuthLogin(qvPlayer, qvCameraPoint, 0, 0, 0);
        return;
    }
    emit OperateDeviceSignal();
    selectThis(true);
    // The control box is hidden from display while the lens bar or digital zoom is wanted.
    if (!zoomFocusBoxOn && !digitalZoomOn)
        vdBoxShow();
    if (fourthGenerationCamera && isVisible())
        dormancyBox->show();
    dzBoxShow();
    // When the tile is too narrow for the pad, the press clears the pan-tilt and lens wishes
    // instead of showing their overlays.
    if (tilelayout::pressClearsPadWishes(width())) {
        ptzBoxOn = false;
        zoomFocusBoxOn = false;
    } else {
        ptzBoxShow();
        zmfBoxShow();
    }
    if (presetListsFitNow())
        ppvlWBoxShow();
    if (event->button() == Qt::LeftButton) {
        // Both positions start at the press point; leftPressed stays true until the left button is
        // released.
        pressPos = event->localPos().toPoint();
        movePos = pressPos;
        leftPressed = true;
    }
}

void VideoLable::mouseReleaseEvent(QMouseEvent *event)
{
    // Any button's release ends the double-click state.
    doubleClicked = false;
    if (event->button() == Qt::LeftButton)
        leftPressed = false;
}

void VideoLable::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    if (qvCameraPoint || cameraPoint)
        videoContrlBox->hide();
    // The press before a double click has already selected this tile, so the check normally
    // passes. The signal carries screenIndex, unlike the press signal, which carries chIndex.
    if (chIndex == selectIndex && (qvCameraPoint || cameraPoint || fourthGenerationCamera))
        emit videoDoubleClick(screenIndex);
    doubleClicked = true;
}

void VideoLable::wheelEvent(QWheelEvent *event)
{
    // Wheel zoom needs digital zoom on and this tile selected; otherwise the wheel does nothing
    // here.
    if (!digitalZoomOn || chIndex != selectIndex)
        return;
    // Layout item 0 is whichever widget is currently big, so the zoom follows a lens swap.
    auto *target = imageLayout->count() > 0 ? qobject_cast<QvplayerImage *>(imageLayout->itemAt(0)->widget()) : nullptr;
    if (target != mainImage && target != insetImage)
        return;
    const QPoint at = event->position().toPoint();
    // Any upward wheel turn steps +1. Downward or horizontal-only turns step -1. Coordinates are
    // tile-local.
    target->zoom3(event->angleDelta().y() > 0 ? 1 : -1, at.x(), at.y());
}

void VideoLable::enterEvent(QEvent *event)
{
    Q_UNUSED(event);
    emit enterLabelEvent(int(chIndex));
    customStateBox->setShowState();
}

void VideoLable::leaveEvent(QEvent *event)
{
    Q_UNUSED(event);
    const QPoint g = mapToGlobal(QPoint(0, 0));
    const QPoint c = QCursor::pos();
    // Leave also fires when the cursor moves onto an overlay child. The bounds are strict: for a
    // tile at global x 100 and 200 wide, a cursor at x 100 or 300 counts as outside.
    if (g.x() < c.x() && c.x() < g.x() + width() && g.y() < c.y() && c.y() < g.y() + height())
        return; // still inside the tile
    if (customStateBox->isVisibleTo(this))
        customStateBox->setHideState();
    if (qvCameraPoint)
        activateMain();
}

bool VideoLable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Resize) {
        const int W = width(), H = height();
        // Only when both width and height changed and an earlier geometry exists. The inset is
        // rescaled from the old width to the new size.
        if (boundLensCount2() && !lastGeometry.isNull() && W != lastGeometry.width()
            && H != lastGeometry.height()) {
            // After a swap, mainImage carries the inset flag and is the widget resized.
            QvplayerImage *inset = insetImage->getMultiFlag() ? insetImage : mainImage;
            inset->setGeometry(tilelayout::rescaleInset(inset->geometry(), lastGeometry.width(), W, H));
        }
        // The first resize only records the geometry; later ones rescale from it.
        lastGeometry = geometry();
        lockIcon->setGeometry(tilelayout::lockRect(W, H));
        // A resize counts as user activity for the sleep logic.
        emit OperateDeviceSignal();
    }
    return QFrame::eventFilter(watched, event);
}

void VideoLable::resizeEvent(QResizeEvent *event)
{
    dormancyBoxUpdatePos();
    QFrame::resizeEvent(event);
}

// ---- Lens swap ------------------------------------------------------------------------------

void VideoLable::multiScreenExchange()
{
    const bool insetIsInset = insetImage->getMultiFlag();
    // Whichever widget is the inset now becomes big. From the start, insetImage grows and
    // mainImage shrinks. On a 400x300 tile, big becomes 1,1,398,298, inside the 1 px frame.
    QvplayerImage *big = insetIsInset ? insetImage : mainImage;   // becomes the big picture
    QvplayerImage *small = insetIsInset ? mainImage : insetImage; // becomes the inset
    const QRect remembered = big->geometry();
    big->setGeometry(1, 1, width() - 2, height() - 2);
    imageLayout->removeWidget(small);
    imageLayout->addWidget(big);
    big->setMultiFlag(false);
    small->setMultiFlag(true);
    small->setStyleSheet(kInsetSheet);
    // The new inset takes exactly the rectangle the old inset had.
    small->setGeometry(remembered);
    small->show();
    // Activation happens only on the swap that makes mainImage big again.
    if (!insetIsInset)
        activateMain();
    // Over the big picture, under the overlays.
    small->stackUnder(customStateBox);
}

void VideoLable::multiScreenRestore()
{
    // Nothing to undo unless mainImage is currently the inset.
    if (!mainImage->getMultiFlag())
        return;
    imageLayout->removeWidget(insetImage);
    // insetImage inherits the inset rectangle, so a later showing returns it to the same spot.
    insetImage->setGeometry(mainImage->geometry());
    imageLayout->addWidget(mainImage);
    mainImage->setMultiFlag(false);
    insetImage->setMultiFlag(true);
    insetImage->setStyleSheet(kInsetSheet);
    insetImage->hide();
    insetImage->stackUnder(customStateBox);
}

// ---- Pet feeding and the recording notice --------------------------------------------------

void VideoLable::videoWindowPetFeed()
{
    if (!qvCameraPoint)
        return;
    QVHttpReq *http = getQVHttpReqInterface();
    if (!http->check_is_pet(qvPlayer->mdevice.snNum))
        return;
    // A non-empty NVR serial sends the feed to the NVR with the player's channel; otherwise the
    // camera's own serial is used with channel 0. The amount is always 1.
    const bool channel = qvPlayer->nvrSnNum[0] != 0;
    http->setPetFeed(channel ? qvPlayer->nvrSnNum : qvCameraPoint->snNum, 1, channel ? qvPlayer->channel : 0);
}

void VideoLable::recSuccess(int ret)
{
    auto *tip = new CustomTip;
    // Any non-zero result is reported as a failure with empty detail; 0 adds the configured video
    // folder to the message.
    if (ret != 0)
        tip->setText(tr("录制失败"), QString());
    else
        tip->setText(tr("录制成功"), tr("视频已保存在%1").arg(ConfigInfo::GetInstance()->getConfigVideoPath()));
    tip->setWidgetTransparent();
}

void VideoLable::ChangeLiveDayAndNightStatus(QVPlayer *qvplayer)
{
    // Serials are compared within the array size. The state emitted is streamId minus 100, so
    // stream 101 yields 1.
    if (qvplayer && qstrncmp(qvplayer->mdevice.snNum, qvPlayer->mdevice.snNum, sizeof qvPlayer->mdevice.snNum) == 0)
        emit definitioStateChanged(qvPlayer->mdevice.streamId - 100);
}

// ---- Closing --------------------------------------------------------------------------------

void VideoLable::closeCamera()
{
    qDebug() << "closeCamera";
    // The swap is undone first, so the next binding starts with mainImage big.
    multiScreenRestore();
    // A sleeping camera loses its status callback and is logged out and in again, unless the tile
    // is being destroyed, before its hold is released.
    if (fourthGenerationCamera) {
        qvPlayer->UnregisterStatusCallback();
        if (!destroying)
            getIotUser()->QVplayerLiveToLoginoutAndLogin(qvPlayer->sessionCount, qvPlayer, fourthGenerationCamera,
                                                         [](int) {});
        releaseSleepingCamera();
    }
    // The grid learns by chIndex that a cloud camera left this tile.
    if (qvCameraPoint)
        emit sendQVCamearClose(int(chIndex));
    closeToolBoxs();
    update();
    // Both bindings are cleared, LAN and cloud, whichever was set.
    setCamera(nullptr);
    setQvCamera(nullptr, 0, QString());
    presetListOn = false;
    // Without these handlers, a playSuccess that arrives after the close cannot show the pictures
    // again.
    disconnectShowHandlers();
    mainImage->hide();
    insetImage->hide();
}
