/*
 * Builds the preview grid: 25 video tiles and 9 filler cells in a grid layout, above a bar with
 * page, split, speaker and full-screen buttons. Tiles are found by their screen index, not their
 * list position. placeCells takes tiles off the grid and puts the current page back using the
 * gridpaging cell plan, while layoutPage records the mode and the page start. fullRelayout chooses
 * between a full rebuild, which hides and shows the tiles' images again, and a page turn that only
 * removes the tiles leaving the page. The tiles' players are registered with the session at
 * construction and unregistered before the tiles are deleted.
 */
#include "videowindows.h"

#include "02_PbDeviceTree/pbdetectpage.h"
#include "05_VideoWindow/screenselect.h"
#include "05_VideoWindow/videolable.h"
#include "05_VideoWindow/videowindows_layout.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "toolWidget/widgetsheets.h"

#include <QApplication>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPushButton *makeBarButton(QWidget *parent, const char *name, const char *icon)
{
    // A flat 30x30 icon button. Its object name is used by the style sheet and by barButton
    // lookups, and ScreenSelect is given "videoBtn1".
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(30, 30);
    b->setFlat(true);
    b->setText(QString());
    b->setIcon(QIcon(QLatin1String(icon)));
    b->setIconSize(QSize(29, 29));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void frameCell(QFrame *cell, const QString &name)
{
    cell->setObjectName(name);
    cell->setFrameShape(QFrame::StyledPanel);
    cell->setFrameShadow(QFrame::Raised);
}

} // namespace

videowindows::videowindows(QWidget *parent)
    : QWidget(parent)
{
    // The form has to exist first, because InitVideo works on the tile and filler lists it fills.
    buildForm();

    alarmPage = new pbDetectPage();
    alarmPage->hide();
    alarmPage->setIsWhichTree(true);

    InitVideo();
    qApp->installEventFilter(this);
    // The grid starts in single-screen mode on screen 0.
    change_video_1(0);

    // The grid is repainted once a second. The timer is a child of the layout and is deleted with
    // it.
    repaintTimer = new QTimer(m_gridLayout);
    repaintTimer->setTimerType(Qt::PreciseTimer);
    repaintTimer->start(1000);
    QGridLayout *grid = m_gridLayout;
    connect(repaintTimer, &QTimer::timeout, [grid] { grid->update(); });

    // The tour timer is created stopped. Each timeout turns one page forward through round_next.
    tourTimer = new QTimer(m_gridLayout);
    tourTimer->setTimerType(Qt::CoarseTimer);
    tourTimer->stop();
    connect(tourTimer, &QTimer::timeout, this, &videowindows::round_next);

    m_btnSpeaker->setToolTip(tr("扬声器"));
    m_btnPrev->setToolTip(tr("上一页"));
    m_btnNext->setToolTip(tr("下一页"));
    m_btnSplit->setToolTip(tr("分屏"));
    m_btnFull->setToolTip(tr("全屏"));

    m_pageLabel->setFont(velkor::appFont(18));

    previewAllTimer = new QTimer(this);
    previewAllTimer->setSingleShot(true);
    previewAllTimer->setInterval(2000);
    hdToSdTimer = new QTimer(this);
    hdToSdTimer->setSingleShot(true);
    hdToSdTimer->setInterval(5000);

    buildDiagnostics();

    setStyleSheet(velkor::joinStyleSheets({QStringLiteral("./qss/videowindowsRoundFalse.qss")}));

    // Every tile's player is handed to the session once all tiles exist.
    QList<QVPlayer *> players;
    for (VideoLable *tile : qAsConst(videoLabList))
        players.append(tile->getQVPlayer());
    getIotUser()->livePlayerList = players;
}

videowindows::~videowindows()
{
    // The event filter is removed first, so no application event reaches the grid while it is
    // being taken apart.
    qApp->removeEventFilter(this);
    delete alarmPage;
    alarmPage = nullptr;
    // The session's player list is emptied before the tiles are deleted, so it holds no pointers
    // to their players.
    getIotUser()->livePlayerList = QList<QVPlayer *>();
    delete statusThread;
    statusThread = nullptr;
    delete diagPanel;
    diagPanel = nullptr;
    // The tiles go first, cut off from the grid, so nothing they emit on the way out reaches
    // a grid that is half gone.
    curLab = prevLab = nullptr;
    const QList<VideoLable *> tiles = videoLabList;
    videoLabList.clear();
    for (VideoLable *tile : tiles) {
        disconnect(tile, nullptr, this, nullptr);
        delete tile;
    }
    fillLabList.clear();
}

void videowindows::buildForm()
{
    setObjectName(QStringLiteral("videowindows"));
    resize(900, 613);
    setMinimumSize(900, 613);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);

    m_widget3 = new QWidget(this);
    m_widget3->setObjectName(QStringLiteral("widget_3"));
    auto *v2 = new QVBoxLayout(m_widget3);
    v2->setObjectName(QStringLiteral("verticalLayout_2"));
    v2->setSpacing(0);
    v2->setContentsMargins(0, 0, 0, 0);

    m_tileArea = new QWidget(m_widget3);
    m_tileArea->setObjectName(QStringLiteral("widget"));
    // With an Ignored size policy, the tiles' content never pushes the grid area larger.
    m_tileArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto *v3 = new QVBoxLayout(m_tileArea);
    v3->setObjectName(QStringLiteral("verticalLayout_3"));
    v3->setSpacing(0);
    v3->setContentsMargins(0, 0, 0, 0);
    m_gridLayout = new QGridLayout();
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_gridLayout->setSpacing(0);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    v3->addLayout(m_gridLayout);

    // Design positions: five rows of tiles; InitVideo takes them out again.
    for (int i = 0; i < gridpaging::kTiles; ++i) {
        auto *tile = new VideoLable(m_tileArea);
        frameCell(tile, QStringLiteral("labVideo%1").arg(i + 1));
        m_gridLayout->addWidget(tile, i / 5, i % 5);
        videoLabList.append(tile);
    }
    // The nine fillers stay hidden until placeCells gives them a cell.
    for (int i = 0; i < 9; ++i) {
        auto *fill = new FillLab(m_tileArea);
        frameCell(fill, QStringLiteral("fillLab%1").arg(i + 1));
        fill->hide();
        fillLabList.append(fill);
    }
    v2->addWidget(m_tileArea);

    m_groupBox2 = new VideoBox(m_widget3);
    m_groupBox2->setObjectName(QStringLiteral("groupBox_2"));
    m_groupBox2->setFlat(true);
    m_groupBox2->setTitle(QString());
    m_groupBox2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_groupBox2->setMinimumSize(900, 80);
    m_groupBox2->setMaximumHeight(80);
    auto *v4 = new QVBoxLayout(m_groupBox2);
    v4->setObjectName(QStringLiteral("verticalLayout_4"));
    v4->setSpacing(0);
    v4->setContentsMargins(1, 0, 0, 0);

    m_previewCtrl = new QWidget(m_groupBox2);
    m_previewCtrl->setObjectName(QStringLiteral("previewCtrlWidget"));
    m_previewCtrl->setMinimumSize(900, 60);
    m_previewCtrl->setMaximumHeight(80);
    auto *h2 = new QHBoxLayout(m_previewCtrl);
    h2->setObjectName(QStringLiteral("horizontalLayout_2"));
    h2->setSpacing(0);
    h2->setContentsMargins(30, 0, 30, 0);
    h2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *h = new QHBoxLayout();
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(14);
    auto *h3 = new QHBoxLayout();
    h3->setObjectName(QStringLiteral("horizontalLayout_3"));
    h3->setSpacing(8);
    m_btnPrev = makeBarButton(m_previewCtrl, "videoBtn5", ":/image/left.png");
    // "25/25" is only initial text. layoutPage sets the real page label.
    m_pageLabel = new QLabel(QStringLiteral("25/25"), m_previewCtrl);
    m_pageLabel->setObjectName(QStringLiteral("label_6"));
    m_pageLabel->setMinimumSize(50, 27);
    m_pageLabel->setMaximumSize(50, 33);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setWordWrap(false);
    m_btnNext = makeBarButton(m_previewCtrl, "videoBtn6", ":/image/right.png");
    h3->addWidget(m_btnPrev);
    h3->addWidget(m_pageLabel);
    h3->addWidget(m_btnNext);
    h->addLayout(h3);
    m_btnSplit = makeBarButton(m_previewCtrl, "videoBtn1", ":/image/video_matrix_select.png");
    m_btnSpeaker = makeBarButton(m_previewCtrl, "videoBtn7", ":/image-velkor/Monitor_sound.png");
    m_btnFull = makeBarButton(m_previewCtrl, "videoBtn", ":/image/max.png");
    m_btnFull->setFocusPolicy(Qt::StrongFocus);
    h->addWidget(m_btnSplit);
    h->addWidget(m_btnSpeaker);
    h->addWidget(m_btnFull);
    h2->addLayout(h);
    v4->addWidget(m_previewCtrl);
    v2->addWidget(m_groupBox2);
    m_mainLayout->addWidget(m_widget3);
}

QPushButton *videowindows::barButton(const char *objectName) const
{
    // Returns null when no bar button has that object name.
    return m_previewCtrl->findChild<QPushButton *>(QLatin1String(objectName));
}

void videowindows::InitVideo()
{
    // videoLabList holds labVideo1..25 from the form; fillLabList gets fillLab9 a second time.
    fillLabList.append(fillLabList.at(8));
    // The design positions are dropped, and tiles only return to the grid through placeCells.
    for (VideoLable *tile : qAsConst(videoLabList))
        m_gridLayout->removeWidget(tile);

    // Screen index and channel number both start as the list position. Later exchanges can move a
    // tile's screen index, which is why lookups go by screen index.
    for (int i = 0; i < videoLabList.size(); ++i) {
        VideoLable *tile = videoLabList.at(i);
        tile->setScreenIndex(unsigned(i));
        tile->setProperty("labVideo", true);
        tile->setChNo(unsigned(i));
        tile->setPort();
        connectTile(tile, i);
    }

    levelBar = new QProgressBar(m_widget3);
    levelBar->setOrientation(Qt::Vertical);
    levelBar->setTextVisible(false);
    levelBar->setRange(0, 9);
    levelBar->setFixedSize(20, 150);
    levelBar->setValue(50);
    levelBar->hide();

    // Attaching to "videoBtn1" ties the split selector to the split button of the bar.
    screenSelect = new ScreenSelect(this, CHANNEL_1, QStringLiteral("videoBtn1"));

    audioSlider = new QSlider(this);
    audioSlider->setAttribute(Qt::WA_TranslucentBackground);
    // The slider is a frameless tool window that never takes focus.
    audioSlider->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    audioSlider->setObjectName(QStringLiteral("audio_slider"));
    audioSlider->setRange(0, 100);
    audioSlider->setFixedSize(60, 240);
    audioSlider->setValue(ConfigInfo::GetInstance()->getConfigAudoValue());
    audioSlider->setOrientation(Qt::Vertical);
    audioSlider->hide();
    audioSliderHidden = true;
    connect(audioSlider, SIGNAL(valueChanged(int)), this, SLOT(videoWindowAudioValueChange(int)));
    // The saved volume is applied once by calling the slot directly, because setValue ran before
    // the connection existed.
    videoWindowAudioValueChange(audioSlider->value());

    connect(screenSelect, SIGNAL(sendScreenIdx(int)), this, SLOT(setVideoScreenMode(int)));
    connect(screenSelect, SIGNAL(closeToolBox()), this, SLOT(closeToolBox()));
    // After the mode handler above, every split choice also hides the tool widgets.
    connect(screenSelect, &ScreenSelect::sendScreenIdx, this, [this](int) { hideAllToolWidgets(); });

    connectFunction();
}

VideoLable *videowindows::tileAtScreen(int screen) const
{
    // Linear search by screen index. Returns null when no tile holds that screen.
    for (VideoLable *tile : videoLabList)
        if (int(tile->getScreenIndex()) == screen)
            return tile;
    return nullptr;
}

void videowindows::placeCells(int mode, int start)
{
    // n is the number of windows of the mode. If n were 4 and start 4, only tiles on screens 4 to
    // 7 would stay on the grid.
    const int n = gridpaging::windowsOf(mode);
    for (VideoLable *tile : qAsConst(videoLabList)) {
        const int s = int(tile->getScreenIndex());
        // A full relayout takes every tile off and hides its image. A page turn only removes tiles
        // outside the page window.
        if (fullRelayout || s < start || s >= start + n) {
            if (fullRelayout)
                tile->qvplayerImageShowOrHide(false);
            tile->hide();
            m_gridLayout->removeWidget(tile);
        }
    }
    // All fillers are removed and hidden. Only the cell plan brings some of them back.
    for (int i = 0; i < 9; ++i) {
        m_gridLayout->removeWidget(fillLabList.at(i));
        fillLabList.at(i)->hide();
    }
    const int k = gridpaging::sideOf(mode);
    for (int i = 0; i < 5; ++i) {
        // Only the first k rows and columns stretch, so the unused rows and columns of the 5x5
        // grid collapse.
        m_gridLayout->setRowStretch(i, i < k ? 1 : 0);
        m_gridLayout->setColumnStretch(i, i < k ? 1 : 0);
    }
    for (const gridpaging::Cell &cell : gridpaging::cellsOf(mode, start)) {
        // value() gives null for a filler index outside the list, and cells without a widget are
        // skipped.
        QWidget *w = cell.isFiller() ? static_cast<QWidget *>(fillLabList.value(cell.fillerIndex()))
                                     : static_cast<QWidget *>(tileAtScreen(cell.position));
        if (!w)
            continue;
        m_gridLayout->addWidget(w, cell.row, cell.column, 1, 1);
        w->show();
    }
    // After a full relayout the images are shown again on every tile, placed or not.
    if (fullRelayout)
        for (VideoLable *tile : qAsConst(videoLabList))
            tile->qvplayerImageShowOrHide(true);
}

void videowindows::layoutPage(int mode, int start)
{
    placeCells(mode, start);
    screenMode = mode;
    pageStart = start;
    m_pageLabel->setText(gridpaging::pageLabel(mode, start));
    // isZoomed is only kept while the single-screen mode stays in use.
    if (mode != 0)
        isZoomed = false;
}

// The five mode indices 0 to 4 are used for the 1, 4, 9, 16 and 25 window layouts.
void videowindows::change_video_1(int start) { layoutPage(0, start); }
void videowindows::change_video_4(int start) { layoutPage(1, start); }
void videowindows::change_video_9(int start) { layoutPage(2, start); }
void videowindows::change_video_16(int start) { layoutPage(3, start); }
void videowindows::change_video_25(int start) { layoutPage(4, start); }

void videowindows::layoutMode(int mode, int start)
{
    // An invalid mode leaves the grid, screenMode and pageStart unchanged.
    if (gridpaging::validMode(mode))
        layoutPage(mode, start);
}

void videowindows::change_video_zoom_1(int screenIndex)
{
    // The overlays and dormancy boxes are closed first, because the tiles are about to change
    // size.
    for (VideoLable *tile : qAsConst(videoLabList)) {
        tile->dormancyBoxHide();
        tile->closeToolBoxs();
    }
    // The single tile is placed without updating screenMode or pageStart, so the next page layout
    // restores the previous grid.
    placeCells(0, screenIndex);
}

void videowindows::selectTile(VideoLable *tile)
{
    if (tile)
        tile->setSelectIndex(tile->getChNo());
}

void videowindows::VideoSelect(int type, int)
{
    // When a full relayout is asked for, choosing the mode already in use does nothing.
    if (type == screenMode && fullRelayout)
        return;
    // The dormancy boxes are hidden and placed again both before and after the grid changes size.
    for (VideoLable *tile : qAsConst(videoLabList)) {
        tile->dormancyBoxHide();
        tile->dormancyBoxUpdatePos();
    }
    // singleScreen decides whether ppvlWBoxShow uses the horizontal preset list.
    for (VideoLable *tile : qAsConst(videoLabList))
        tile->setSingleScreen(type == 0);
    // A full relayout starts at page 0 and selects the tile on screen 0. Otherwise the current
    // page start is kept.
    if (fullRelayout) {
        if (gridpaging::validMode(type)) {
            layoutPage(type, 0);
            selectTile(tileAtScreen(0));
        }
    } else {
        layoutMode(type, pageStart);
    }
    update();
    for (VideoLable *tile : qAsConst(videoLabList)) {
        tile->dormancyBoxHide();
        tile->dormancyBoxUpdatePos();
    }
}

void videowindows::setVideoScreenMode(int type)
{
    // Choices from the split selector always ask for a full relayout.
    fullRelayout = 1;
    VideoSelect(type, 0);
}

void videowindows::turnPage(bool forward)
{
    dormancyBoxHideALL();
    qDebug() << (forward ? "---------------videoRightTurn:curIndex" : "---------------videoLeftTurn:curIndex")
             << pageStart;
    // This emits the grid's own signal, so listeners can close their tool boxes before the page
    // changes.
    emit closeToolBoxs();
    // A page turn removes only the tiles that leave the page.
    fullRelayout = 0;
    if (!gridpaging::validMode(screenMode))
        return;
    const int start = gridpaging::turnedPageStart(screenMode, pageStart, forward);
    layoutPage(screenMode, start);
    // The tile shown first on the new page, also after tiles exchanged places.
    selectTile(tileAtScreen(start));
}

void videowindows::videoRightTurn() { turnPage(true); }
void videowindows::videoLeftTurn() { turnPage(false); }
// Each tour step turns one page forward.
void videowindows::round_next() { videoRightTurn(); }

void videowindows::videoTurn()
{
    qDebug() << "---------------videoTurn:curIndex" << pageStart;
    // The current page is rebuilt in full, with images hidden and shown again.
    fullRelayout = 1;
    dormancyBoxHideALL();
    layoutMode(screenMode, pageStart);
}

void videowindows::removelayout()
{
    // Only the video tiles are taken off the grid. The fillers stay where they are.
    for (VideoLable *tile : qAsConst(videoLabList)) {
        tile->qvplayerImageShowOrHide(false);
        tile->hide();
        m_gridLayout->removeWidget(tile);
    }
}

void videowindows::allQvplayerImageShowOrHide(bool show)
{
    for (VideoLable *tile : qAsConst(videoLabList))
        tile->qvplayerImageShowOrHide(show);
}

void videowindows::dormancyBoxHideALL()
{
    for (VideoLable *tile : qAsConst(videoLabList))
        tile->dormancyBoxHide();
}

void videowindows::dormancyBoxShowALL()
{
    for (VideoLable *tile : qAsConst(videoLabList))
        tile->dormancyBoxShow();
}
