/*
 * Builds a tile's two preset-point lists and the shared picture popup. setUpList puts the delete
 * buttons into a button group whose ids are slot numbers 1 to 6. It also filters events of the
 * picture or number labels, turning clicks and hover into jumpPresetPointImage, labelClick and the
 * pointer hooks. setPresetPointList stores a pointer to the caller's list and refreshes from it;
 * every later hover and click reads that same list. The strip shows picture cards with a selection
 * frame, and the column dims unselected rows and shows a delayed popup of the hovered row's
 * picture.
 */
#include "presetpointlist.h"

#include "05_VideoWindow/overlaykit.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/placeover.h"
#include "toolWidget/widgetsheets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The object name is "ptzCloseBtn_" plus the zero-based position; the icon fills the 28 px button.
QPushButton *makeDeleteButton(QWidget *parent, int i)
{
    QPushButton *b = overlaykit::iconButton(parent, qPrintable(QStringLiteral("ptzCloseBtn_%1").arg(i)),
                                            QStringLiteral(":/image/download_preset_point_delete.png"), QSize(28, 28));
    b->setStyleSheet(QString::fromLatin1(overlaykit::kIconButtonSheet));
    return b;
}

// Example: named("widget", 2) gives "widget_2", the name the column's selection sheet selects by.
QString named(const char *stem, int i)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(i);
}

} // namespace

RoundedLabel::RoundedLabel(QWidget *parent)
    : QLabel(parent)
{
    // Mouse moves are delivered even with no button held.
    setMouseTracking(true);
}

void RoundedLabel::paintEvent(QPaintEvent *event)
{
    // Frame and style-sheet border only; the label's own text and pixmap are not drawn.
    QFrame::paintEvent(event);
    // An empty picture leaves only the frame and the border.
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    // The clip radius is m_radius in pixels. The picture keeps its aspect and is drawn from the
    // top left, so a picture of another shape leaves a strip on the right or bottom uncovered.
    clip.addRoundedRect(QRectF(0, 0, width(), height()), m_radius, m_radius, Qt::AbsoluteSize);
    painter.setClipPath(clip);
    painter.drawPixmap(0, 0, m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

PresetPointListBase::PresetPointListBase(QWidget *parent)
    : QWidget(parent)
{
}

const presetPointInfo *PresetPointListBase::pointOfSlot(const QList<presetPointInfo> *list, int n)
{
    // Slots outside 1 to 6, and a null list, give null.
    if (!list || n < 1 || n > 6)
        return nullptr;
    // The first match wins: if two points have index 3, only the earlier one is shown.
    for (const presetPointInfo &point : *list)
        if (point.idx == n)
            return &point;
    return nullptr;
}

bool PresetPointListBase::slotOccupied(const QList<presetPointInfo> *list, int n)
{
    const presetPointInfo *point = pointOfSlot(list, n);
    // A point with no local picture path counts as an empty slot.
    return point && !point->localPath.isEmpty();
}

void PresetPointListBase::setUpList(const QString &sheetPath, const QList<QLabel *> &numbers,
                                    const QList<QWidget *> &watched)
{
    // Runs after the subclasses build their cells, so every cell widget and button is made
    // focusless.
    overlaykit::makeTileOverlay(this);
    setStyleSheet(velkor::joinStyleSheets({sheetPath}));
    // Until setPresetPointList is called there are no points, and the event filter passes
    // everything on.
    m_list = nullptr;
    m_group = new QButtonGroup(this);
    for (int i = 0; i < m_deleteButtons.size(); ++i) {
        m_deleteButtons[i]->hide();
        // The group id is the slot number, position plus one, so onBtnFunc receives 1 to 6.
        m_group->addButton(m_deleteButtons[i], i + 1);
    }
    for (QLabel *number : numbers)
        number->setFont(velkor::appFont(16));
    // A widget's index in m_watched is the position, 0 to 5, passed to the hooks below.
    m_watched = watched;
    for (QWidget *w : watched)
        w->installEventFilter(this);
    connect(m_group, &QButtonGroup::idClicked, this, &PresetPointListBase::onBtnFunc);
}

void PresetPointListBase::setPresetPointList(QList<presetPointInfo> *list)
{
    // The pointer is kept and the list is not copied, so the caller's list is read on every
    // refresh, hover and click; this call also refreshes the buttons.
    m_list = list;
    refreshDeletePresetPointBtn();
}

QString PresetPointListBase::getPresetPointImagePath(int position) const
{
    // Positions are zero-based and slots one-based: position 0 reads slot 1.
    const presetPointInfo *point = pointOfSlot(m_list, position + 1);
    return point ? point->localPath : QString();
}

bool PresetPointListBase::eventFilter(QObject *watched, QEvent *event)
{
    const int i = m_watched.indexOf(qobject_cast<QWidget *>(watched));
    // Events of other objects, and any event while no list is set, get the default handling.
    if (!m_list || i < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The jump is emitted with the zero-based position even for an empty slot; only labelClick
        // checks occupancy.
        emit jumpPresetPointImage(i);
        labelClick(i);
        break;
    case QEvent::Enter:
        // The cursor is set on the list itself; pointerLeft or allPtzCloseBtnHide puts the arrow
        // back.
        if (slotOccupied(m_list, i + 1))
            setCursor(Qt::PointingHandCursor);
        pointerEntered(i);
        break;
    case QEvent::Leave:
        pointerLeft();
        break;
    default:
        break;
    }
    // The event is never consumed, so the watched label still receives it.
    return false;
}

void PresetPointListBase::onBtnFunc(int n)
{
    // A top-level dialog with no parent, placed over the list.
    auto *dialog = new CustomMessageDialog(nullptr);
    dialog->setDialogKind(CUS_MESSAGE_SURE_DELETE_PRESET);
    velkor::placeOver(dialog, this);
    dialog->show();
    dialog->activateWindow();
    // The dialog can outlive the list, and the guard drops the confirmation if the list is gone.
    QPointer<PresetPointListBase> self(this);
    // The dialog is the connection's context, so the handler goes away with the dialog.
    connect(dialog, &CustomMessageDialog::sendSureDeletePresetPoint, dialog, [self, n] {
        if (!self)
            return;
        qDebug() << "onBtnFunc" << n;
        // Slot n's button hides at once; deletePresetPoint carries the slot number n, and the
        // point itself is removed wherever that signal is handled.
        if (n >= 1 && n <= self->m_deleteButtons.size())
            self->m_deleteButtons[n - 1]->hide();
        emit self->deletePresetPoint(n);
    }, Qt::DirectConnection);
}

PresetPointHorizontalList::PresetPointHorizontalList(QWidget *parent)
    : PresetPointListBase(parent)
{
    setObjectName(QStringLiteral("PresetPointHorizontalList"));
    // Six 208 px cards with 20 px spacing: 6 × 208 + 5 × 20 = 1348, the fixed width.
    setFixedSize(1348, 117);
    setStyleSheet(QStringLiteral("QWidget{border-radius:8px}"));
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(20);
    row->setContentsMargins(0, 0, 0, 0);
    QList<QLabel *> numbers;
    for (int i = 0; i < 6; ++i) {
        auto *cell = new QWidget(this);
        cell->setObjectName(named("widget", i));
        cell->setFixedSize(208, 117);
        row->addWidget(cell);
        auto *picture = new RoundedLabel(cell);
        picture->setObjectName(named("label_pic", i));
        picture->setGeometry(0, 0, 208, 117);
        auto *number = new QLabel(cell);
        number->setObjectName(named("label_no", i));
        // The number strip covers the card's bottom 40 px (77 + 40 = 117).
        number->setGeometry(0, 77, 208, 40);
        number->setAlignment(Qt::AlignCenter);
        number->setText(QString::number(i + 1));
        auto *frame = new RoundedLabel(cell);
        frame->setObjectName(named("label_select", i));
        frame->setGeometry(0, 0, 208, 117);
        QPushButton *del = makeDeleteButton(cell, i);
        // 172 + 28 = 200, which leaves 8 px to the card's right edge, the same as at the top.
        del->setGeometry(172, 8, 28, 28);
        m_cells << cell;
        m_pictures << picture;
        m_frames << frame;
        m_deleteButtons << del;
        numbers << number;
    }
    // The pictures are watched, so clicks and hover on a card's picture drive the hooks.
    setUpList(QStringLiteral("./qss/PresetPointHorizontalList.qss"), numbers,
              QList<QWidget *>(m_pictures.begin(), m_pictures.end()));
    // Bottom to top: picture, number strip, selection frame, delete button.
    for (int i = 0; i < 6; ++i) {
        m_pictures[i]->lower();
        m_frames[i]->raise();
        // Frames start hidden; labelClick shows one.
        m_frames[i]->hide();
        m_deleteButtons[i]->raise();
    }
}

PresetPointHorizontalList::~PresetPointHorizontalList() = default;

void PresetPointHorizontalList::refreshDeletePresetPointBtn()
{
    for (int n = 1; n <= 6; ++n) {
        RoundedLabel *picture = m_pictures[n - 1];
        // Empty slots hide both the picture and the delete button, so a deleted point leaves no
        // old card behind.
        if (!slotOccupied(m_list, n)) {
            picture->hide();
            m_deleteButtons[n - 1]->hide();
            continue;
        }
        // The slot is occupied, so pointOfSlot is not null here.
        QPixmap loaded(pointOfSlot(m_list, n)->localPath);
        // A picture that does not load leaves an empty card, never another point's picture.
        picture->setPicture(loaded.isNull() ? QPixmap()
                                            : loaded.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // The card repaints at once with the new picture; paintEvent scales it again to the
        // label's current size.
        picture->update();
        picture->show();
        m_deleteButtons[n - 1]->show();
    }
}

void PresetPointHorizontalList::labelClick(int position)
{
    // A click on an empty card leaves the selection as it is.
    if (!slotOccupied(m_list, position + 1))
        return;
    // Only the clicked card's frame shows, so one card at most is selected.
    for (int i = 0; i < m_frames.size(); ++i)
        m_frames[i]->setVisible(i == position);
}

void PresetPointHorizontalList::allPtzCloseBtnHide()
{
    // Only the cursor is reset, because the strip has no popup to close.
    setCursor(Qt::ArrowCursor);
}

// Nothing to do on entering; the hand cursor is already set in eventFilter.
void PresetPointHorizontalList::pointerEntered(int) {}

void PresetPointHorizontalList::pointerLeft()
{
    setCursor(Qt::ArrowCursor);
}

PresetPointVerticalList::PresetPointVerticalList(QWidget *parent)
    : PresetPointListBase(parent)
{
    setObjectName(QStringLiteral("PresetPointVerticalList"));
    // Six 36 px rows with 1 px spacing: 6 × 36 + 5 = 221, the fixed height.
    setFixedSize(150, 221);
    setStyleSheet(QStringLiteral("QWidget{border-radius:8px}"));
    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(1);
    column->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 6; ++i) {
        auto *cell = new QWidget(this);
        cell->setObjectName(named("widget", i));
        cell->setFixedHeight(36);
        column->addWidget(cell);
        auto *row = new QHBoxLayout(cell);
        row->setSpacing(0);
        row->setContentsMargins(16, 0, 10, 0);
        auto *number = new QLabel(cell);
        number->setObjectName(named("label", i));
        number->setText(QString::number(i + 1));
        row->addWidget(number);
        QPushButton *del = makeDeleteButton(cell, i);
        row->addWidget(del);
        m_cells << cell;
        m_numbers << number;
        m_deleteButtons << del;
    }
    // The number labels are watched, so hovering or clicking the number text, not the whole row,
    // drives the hooks.
    setUpList(QStringLiteral("./qss/PresetPointVerticalList.qss"), m_numbers,
              QList<QWidget *>(m_numbers.begin(), m_numbers.end()));
}

PresetPointVerticalList::~PresetPointVerticalList() = default;

void PresetPointVerticalList::refreshDeletePresetPointBtn()
{
    // The column has no pictures; only the delete buttons follow occupancy.
    for (int n = 1; n <= 6; ++n)
        m_deleteButtons[n - 1]->setVisible(slotOccupied(m_list, n));
}

void PresetPointVerticalList::labelClick(int position)
{
    if (!slotOccupied(m_list, position + 1))
        return;
    for (int j = 0; j < m_cells.size(); ++j) {
        // Example: position 2 gives cell widget_2 alpha 1 and the other five 0.4; the selector
        // matches the names given by named().
        const char *alpha = j == position ? "1" : "0.4";
        m_cells[j]->setStyleSheet(QStringLiteral("QWidget#widget_%1 {background-color:rgba(0, 0, 0, %2);}")
                                      .arg(j)
                                      .arg(QLatin1String(alpha)));
    }
}

void PresetPointVerticalList::allPtzCloseBtnHide()
{
    PresetPointImageWidget *popup = getPresetWidget();
    // Index -1 matches no row, so a show still waiting in the popup's timer is dropped.
    popup->hide();
    popup->setIdx(-1);
    setCursor(Qt::ArrowCursor);
}

void PresetPointVerticalList::pointerEntered(int position)
{
    PresetPointImageWidget *popup = getPresetWidget();
    // Set before displayImage so its delayed show can check that the pointer is still on this row.
    popup->setIdx(position);
    QWidget *row = m_cells[position];
    // An empty slot passes an empty path, which hides the popup after the delay.
    const QString path = slotOccupied(m_list, position + 1) ? getPresetPointImagePath(position) : QString();
    // The list is a child of its tile; the popup is a window of its own, placed on the screen.
    popup->displayImage(path, position, mapToGlobal(QPoint(0, 0)) + row->pos(), row->rect());
}

void PresetPointVerticalList::pointerLeft()
{
    // Leaving a row hides the popup and cancels its pending show.
    allPtzCloseBtnHide();
}

PresetPointImageWidget::PresetPointImageWidget(QWidget *parent)
    : QWidget(parent)
{
    // The same flags as makeFloating: a frameless tool window that does not take the focus.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setStyleSheet(QStringLiteral("border: 1px solid white;"));
    layout->addWidget(m_label);
    QSize third(640, 360);
    // A third of the primary screen each way, e.g. 1920 × 1080 gives 640 × 360; with no screen the
    // size stays 640 × 360.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        third = QSize(screen->geometry().width() / 3, screen->geometry().height() / 3);
    setFixedSize(third);
    m_label->setFixedSize(third);
    setStyleSheet(velkor::joinStyleSheets({QStringLiteral("./qss/PresetPointImageWidget.qss")}));
}

QPoint PresetPointImageWidget::placement(QPoint at, QRect rowRect, QSize popup, QSize screen)
{
    const int rw = rowRect.width(), rh = rowRect.height();
    // Example: screen 1920 × 1080, popup 640 × 360, row at (1300, 500) sized 150 × 36. Since 1300
    // + 150 + 5 + 640 = 2095 > 1920, x = 1300 − 640 − 5 = 655.
    const int x = at.x() + rw + 5 + popup.width() <= screen.width() ? at.x() + rw + 5 : at.x() - popup.width() - 5;
    const int middle = at.y() + rh / 2;
    int y;
    // The same example gives middle 518, and 518 + 180 = 698 fits, so y = 338. A row at y 50 gives
    // −112, which is raised to 0.
    if (middle + popup.height() / 2 > screen.height()) {
        y = screen.height() - popup.height();
    } else {
        y = middle - popup.height() / 2;
        if (y < 1)
            y = 0;
    }
    return {x, y};
}

void PresetPointImageWidget::displayImage(const QString &path, int row, QPoint rowTopLeft, QRect rowRect)
{
    if (path.isEmpty()) {
        // The hide waits the same delay, whichever row is current.
        QTimer::singleShot(m_delayMs, this, [this] { hide(); });
        return;
    }
    m_label->setAlignment(Qt::AlignCenter);
    QPixmap picture(path);
    if (picture.isNull()) {
        qDebug() << "Failed to load image";
        // An empty frame rather than the picture of another point.
        m_label->clear();
    } else {
        m_label->setPixmap(picture.scaled(m_label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // Without a primary screen, a space three times the popup's size is assumed.
    QSize screen = size() * 3;
    if (QScreen *s = QGuiApplication::primaryScreen())
        screen = s->geometry().size();
    // The popup moves now but shows only after the delay.
    move(placement(rowTopLeft, rowRect, size(), screen));
    QTimer::singleShot(m_delayMs, this, [this, row] {
        // If another row was entered or the pointer left since, this show is dropped.
        if (m_row == row)
            show();
    });
}

PresetPointImageWidget *getPresetWidget()
{
    // Created on the first call with no parent, so it is a window of its own shared by every
    // column list.
    static PresetPointImageWidget *popup = new PresetPointImageWidget(nullptr);
    return popup;
}
