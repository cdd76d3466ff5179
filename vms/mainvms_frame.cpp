// The main window's frame: normal and full-screen size, dragging by the title and system bars,
// minimise and restore, the pages' full-area modes and the alarm message button.
#include "mainvms.h"

#include "0_PreviewPage/previewpage.h"
#include "06_PbVideowindows/pbvideowindows.h"
#include "mainvms_form.h"
#include "windoweventmanager.h"

#include <QDebug>
#include <QScreen>
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

void MainVms::WinNormalMaxChange()
{
    // m_ismaxed is static, so its state is shared by every MainVms.
    if (m_ismaxed)
        ShowNormalSize();
    else
        ShowMaxSize();
}

void MainVms::ShowMaxSize()
{
    toggleSize(true);
}

void MainVms::ShowNormalSize()
{
    toggleSize(false);
}

// Both pages hide their player images and the window hides while the layouts come down and the
// geometry changes. Then the boxes are reset, the window is shown again and the images return.
void MainVms::toggleSize(bool toMax)
{
    PreviewPage *preview = ui->preview_page;
    PbVideoWindows *playback = ui->playback_page;
    const char *line = toMax ? " emit ShowMaxSize(false)" : " emit ShowNormalSize(false)";
    ui->maxBtn->setIcon(QIcon(toMax ? ":/image/systembar_minsize.png" : ":/image/systembar_maximize.png"));
    preview->allQvplayerImageShowOrHide(false);
    playback->allQvplayerImageShowOrHide(false);
    hide();
    preview->removelayout();
    playback->removelayout();
    qDebug() << line << preview->getTreeWidth() << playback->treeWidth();
    if (toMax) {
        // The geometry is saved only on the way to full size, so the way back restores the size
        // from just before the last maximise.
        m_normalGeometry = geometry();
        // Without a screen the geometry stays as it was, yet m_ismaxed still becomes true.
        if (QScreen *holder = screen())
            setGeometry(holder->availableGeometry());
        m_ismaxed = true;
        qDebug() << line << preview->getTreeWidth() << playback->treeWidth();
        emit maxSize(true);
    } else {
        setGeometry(m_normalGeometry);
        m_ismaxed = false;
        // Only the playback page's tree width is reset on the way back.
        playback->setTreeWidth();
        emit maxSize(false);
        qDebug() << line << preview->getTreeWidth() << playback->treeWidth();
    }
    playback->vdBoxHide();
    preview->vdBoxHide();
    preview->videoTurn();
    playback->videoTurn();
    show();
    preview->allQvplayerImageShowOrHide(true);
    playback->allQvplayerImageShowOrHide(true);
    // After the relayout, the shown page's message list is reapplied with its own state. The shop
    // page has no list.
    if (getCurView() == PagePreview)
        preview->messageListShowOrHide(preview->ismessageListWidgetShow());
    else if (getCurView() == PagePlayback)
        playback->messageListShowOrHide(playback->ismessageListWidgetShow());
}

void MainVms::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only a left double-click inside the system bar toggles the size. The base handler still gets
    // every double-click.
    if (event->button() == Qt::LeftButton && ui->systemBar->geometry().contains(event->pos()))
        WinNormalMaxChange();
    QWidget::mouseDoubleClickEvent(event);
}

void MainVms::mousePressEvent(QMouseEvent *event)
{
    handleTitleBarEvent(event);
    QWidget::mousePressEvent(event);
}

void MainVms::mouseMoveEvent(QMouseEvent *event)
{
    handleTitleBarEvent(event);
    QWidget::mouseMoveEvent(event);
}

void MainVms::mouseReleaseEvent(QMouseEvent *event)
{
    handleTitleBarEvent(event);
    // A second after a left release, the dormancy boxes return. Any page other than preview counts
    // as playback here, so the shop page also brings back the playback page's boxes.
    if (event->button() != Qt::LeftButton)
        return;
    QTimer::singleShot(1000, this, [this] {
        if (getCurView() != PagePreview)
            ui->playback_page->dormancyBoxShowALL();
        else
            ui->preview_page->dormancyBoxShowALL();
    });
}

// The drag band is the system bar left of the tabs and between the tabs and the right-hand
// buttons. The window helper works on the mouse events that reach the window there.
void MainVms::handleTitleBarEvent(QMouseEvent *event)
{
    // Passes the bar height and the band's x bounds: the start of the tab strip, its end, and the
    // start of the right-hand buttons.
    const int answer = windowEventManager_handleEvent(this, event, ui->systemBar->height(), ui->widget_2->x(),
                                                      ui->widget_2->x() + ui->widget_2->width(), ui->widget->x());
    if (answer == WindowEventPressed) {
        m_dragging = true;
        // The call is queued so the boxes hide after this mouse event has been handled. A drag
        // answer repeats the hiding only while a press has started a drag.
        QMetaObject::invokeMethod(this, "titleBarDragStarted", Qt::QueuedConnection);
    } else if (answer == WindowEventDragged && m_dragging) {
        QMetaObject::invokeMethod(this, "titleBarDragStarted", Qt::QueuedConnection);
    } else if (answer == WindowEventReleased) {
        m_dragging = false;
        // The release clears m_dragging at once. titleBarDragEnded's delayed restore checks the
        // flag again.
        QMetaObject::invokeMethod(this, "titleBarDragEnded", Qt::QueuedConnection);
    }
}

bool MainVms::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    return QWidget::nativeEvent(eventType, message, result);
}

void MainVms::titleBarDragStarted()
{
    // Playback and shop both hide the playback page's dormancy boxes, status widgets and tool box.
    if (getCurView() != PagePreview) {
        ui->playback_page->dormancyBoxHideALL();
        ui->playback_page->localCloudStatusWgtHideALL();
        ui->playback_page->closeToolBox();
    } else {
        ui->preview_page->dormancyBoxHideALL();
        ui->preview_page->closeToolBox();
    }
}

void MainVms::titleBarDragEnded()
{
    // If a new drag starts within the second, m_dragging is true again and the boxes stay hidden.
    QTimer::singleShot(1000, this, [this] {
        if (m_dragging)
            return;
        if (getCurView() == PagePreview) {
            ui->preview_page->dormancyBoxShowALL();
        } else {
            ui->playback_page->dormancyBoxShowALL();
            ui->playback_page->localCloudStatusWgtShowALL();
        }
    });
}

void MainVms::changeEvent(QEvent *event)
{
    // This runs on every event type. The first change event after a minimise ends brings back a
    // message list that was minimised with the window.
    if (m_minimized && !isMinimized()) {
        m_minimized = false;
        if (ui->preview_page->isMessageListMinimized())
            ui->preview_page->messageListMinimized(false);
        else if (ui->playback_page->isMessageListMinimized())
            ui->playback_page->messageListMinimized(false);
    }
    // Entering the minimised state hides both pages' dormancy boxes.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        m_minimized = true;
        ui->preview_page->dormancyBoxHideALL();
        ui->playback_page->dormancyBoxHideALL();
    }
    QWidget::changeEvent(event);
}

void MainVms::minimizeButtonClicked()
{
    // The shown page's visible message list is marked minimised, so that changeEvent or
    // mainVmsShow can bring it back. Both pages' tool boxes close regardless.
    if (getCurView() == PagePreview && ui->preview_page->ismessageListWidgetShow())
        ui->preview_page->messageListMinimized(true);
    else if (getCurView() == PagePlayback && ui->playback_page->ismessageListWidgetShow())
        ui->playback_page->messageListMinimized(true);
    ui->preview_page->closeToolBox();
    ui->playback_page->closeToolBox();
}

void MainVms::toggleFullArea(bool &flag, bool playbackTree)
{
    // Flipping the flag hides or shows the system bar and the chosen page's device tree together,
    // so a second call undoes both. playbackTree picks the page.
    flag = !flag;
    ui->systemBar->setVisible(!flag);
    if (playbackTree) {
        if (flag)
            ui->playback_page->HideTreeDevice();
        else
            ui->playback_page->ShowTreeDevice();
    } else {
        if (flag)
            ui->preview_page->HideTreeDevice();
        else
            ui->preview_page->ShowTreeDevice();
    }
}

void MainVms::PreviewMax()
{
    qDebug() << "PreviewMax";
    toggleFullArea(m_previewMax, false);
}

void MainVms::PlaybackMax()
{
    qDebug() << "PlaybackMax";
    toggleFullArea(m_playbackMax, true);
}

void MainVms::PlaybackDetectMax()
{
    // Keeps its own flag, separate from PlaybackMax, although it hides the same playback tree.
    toggleFullArea(m_playbackDetectMax, true);
}

void MainVms::messageLishShowOrHide()
{
    // Toggles only the shown page's list. On the shop page nothing happens.
    if (getCurView() == PagePreview)
        ui->preview_page->messageListShowOrHide(!ui->preview_page->ismessageListWidgetShow());
    else if (getCurView() == PagePlayback)
        ui->playback_page->messageListShowOrHide(!ui->playback_page->ismessageListWidgetShow());
}

void MainVms::preMessageaListWidgetShowOrHide(bool isShow)
{
    // Orange while a list is shown and grey otherwise. Both pages drive this one button.
    ui->messageBtn->setIcon(QIcon(isShow ? ":/image-velkor/message_orange.png" : ":/image-velkor/message_gray.png"));
}

void MainVms::pbMessageaListWidgetShowOrHide(bool isShow)
{
    preMessageaListWidgetShowOrHide(isShow);
}

int MainVms::GetMouseWidgetPos(QPoint pos) const
{
    // Edge codes: 0 inside, 1 left, 2 right, 3 top, 4 bottom.
    const int band = 5;
    // The edges are checked in the order left, right, top, bottom, so a corner reports its side
    // edge. In a 1000x600 window, (2, 2) gives 1 and (998, 598) gives 2, since 998 > 995.
    if (pos.x() < band)
        return 1;
    if (pos.x() > width() - band)
        return 2;
    if (pos.y() < band)
        return 3;
    if (pos.y() > height() - band)
        return 4;
    return 0;
}

void MainVms::setCursorShape(int edge)
{
    // Takes GetMouseWidgetPos codes: left and right get the horizontal resize cursor, top and
    // bottom the vertical one, anything else the arrow.
    switch (edge) {
    case 1:
    case 2:
        setCursor(Qt::SizeHorCursor);
        break;
    case 3:
    case 4:
        setCursor(Qt::SizeVerCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}
