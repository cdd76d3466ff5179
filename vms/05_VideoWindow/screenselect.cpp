/*
 * Builds the floating picker of the grid's split layouts, with five icon buttons for 1, 4, 9, 16
 * and 25 tiles, plus the filler tile and the frameless box used in the grid. A button's group id
 * is its index, 0 to 4. A click marks the button's icon, emits the index with sendScreenIdx and
 * hides the picker. videoSelectHide toggles the picker: opening installs an application event
 * filter for Escape and, 100 ms later, a watch on focus changes, and hidePicker removes both.
 */
#include "screenselect.h"

#include "05_VideoWindow/overlaykit.h"
#include "toolWidget/panelwindow.h"
#include "toolWidget/widgetsheets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {
// Index i's split count is used in the icon file names; the order matches the button order and the
// group ids.
const char *const kSplitNames[5] = {"1", "4", "9", "16", "25"};
const char *const kButtonNames[5] = {"ScreenSelect_pushButton", "ScreenSelect_pushButton_2",
                                     "ScreenSelect_pushButton_4", "ScreenSelect_pushButton_5",
                                     "ScreenSelect_pushButton_6"};
} // namespace

ScreenSelect::ScreenSelect(QWidget *parent, CHANNEL_TYPE initial, QString toggleButtonName)
    : QWidget(parent)
{
    buildForm();
    velkor::setPanelWindow(this, m_panel);
    overlaykit::makeFloating(this);
    // Marks the initial layout directly; only a click through the group also emits sendScreenIdx.
    onBtnFunc(initial);
    m_toggleName = toggleButtonName;

    m_group = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i)
        m_group->addButton(m_buttons[i], i);
    connect(m_group, &QButtonGroup::idClicked, this, &ScreenSelect::onBtnFunc);
    // The connections run in this order: mark the icon, send the index, then hide.
    connect(m_group, &QButtonGroup::idClicked, this, &ScreenSelect::sendScreenIdx);
    // A choice is made: the picker has done its work.
    connect(m_group, &QButtonGroup::idClicked, this, &ScreenSelect::hidePicker);

    hide();
    // Starts hidden, with no filter or focus watch installed.
    m_hidden = true;
    setStyleSheet(velkor::joinStyleSheets({QStringLiteral("./qss/ScreenSelect.qss")}));
}

ScreenSelect::ScreenSelect(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    hide();
    setStyleSheet(velkor::joinStyleSheets({QStringLiteral("./qss/ScreenSelect.qss")}));
}

ScreenSelect::~ScreenSelect()
{
    // Drops the focus watch and the filter in case the picker is destroyed while open.
    disconnect(m_focusWatch);
    if (qApp)
        qApp->removeEventFilter(this);
}

void ScreenSelect::buildForm()
{
    setObjectName(QStringLiteral("ScreenSelect"));
    resize(412, 92);
    setMinimumSize(0, 0);
    setWindowTitle(QStringLiteral("Velkor"));
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("ScreenSelect_selectWidget"));
    outer->addWidget(m_panel);
    auto *row = new QHBoxLayout(m_panel);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(16);
    row->setContentsMargins(24, 16, 24, 16);
    for (int i = 0; i < 5; ++i) {
        // All buttons start unmarked; 60 px icons fill the 60 px buttons, which take no focus.
        QPushButton *b = overlaykit::iconButton(m_panel, kButtonNames[i], iconOf(i, false), QSize(60, 60), false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFlat(true);
        row->addWidget(b);
        m_buttons[i] = b;
    }
}

QString ScreenSelect::iconOf(int index, bool marked)
{
    // Example: index 2 marked gives ":/image-velkor/9_split_pick.png", and unmarked
    // ":/image-velkor/9_split.png".
    return QStringLiteral(":/image-velkor/%1_split%2.png")
        .arg(QLatin1String(kSplitNames[index]), marked ? QStringLiteral("_pick") : QString());
}

void ScreenSelect::onBtnFunc(int n)
{
    // All five are unmarked first, so a valid n leaves exactly one mark.
    for (int i = 0; i < 5; ++i) {
        m_buttons[i]->setCursor(Qt::PointingHandCursor);
        overlaykit::setButtonIcon(m_buttons[i], iconOf(i, false));
    }
    // When n is out of range it is logged, and no button stays marked.
    if (n >= 0 && n <= 4)
        overlaykit::setButtonIcon(m_buttons[n], iconOf(n, true));
    else
        qDebug() << "err number :" << n;
    // Emitted on every call, including the one from the constructor.
    emit closeToolBox();
}

void ScreenSelect::hidePicker()
{
    hide();
    m_hidden = true;
    disconnect(m_focusWatch);
    // Both hooks are removed, so a hidden picker reacts to neither Escape nor focus changes.
    qApp->removeEventFilter(this);
}

void ScreenSelect::videoSelectHide()
{
    // If the picker is open, the call closes it; if it is closed, the call opens it.
    if (!m_hidden) {
        hidePicker();
        return;
    }
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    m_hidden = false;
    // The picker takes no window focus, so its Escape arrives at whichever window is active.
    qApp->installEventFilter(this);
    // Armed a little later, so the focus change of the opening click itself does not close it.
    QTimer::singleShot(100, this, [this] {
        // Any earlier watch is dropped first, so repeated openings do not add a second one.
        disconnect(m_focusWatch);
        m_focusWatch = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget *, QWidget *now) { focusMoved(now); });
    });
}

void ScreenSelect::focusMoved(QWidget *now)
{
    // Focus on the picker, on one of its children or on any widget in its own window keeps it
    // open. Focus moving to another window, or to no widget at all, closes it.
    if (now == this || !isVisible() || isAncestorOf(now) || (now && now->window() == window()))
        return;
    hidePicker();
}

bool ScreenSelect::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees key events of every object in the application, and Escape is consumed only
    // while the picker is open.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && !m_hidden) {
        hidePicker();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ScreenSelect::focusOutEvent(QFocusEvent *event)
{
    // With no focus widget nothing is hidden here; the focus watch handles that case.
    QWidget *focus = QApplication::focusWidget();
    // Focus on the grid's own split button: its click toggles the picker.
    if (focus && focus->objectName() != m_toggleName)
        hidePicker();
    QWidget::focusOutEvent(event);
}

void ScreenSelect::isPreview(bool preview)
{
    // The single and four-way splits always show; 9, 16 and 25 show only when previewing.
    m_buttons[0]->show();
    m_buttons[1]->show();
    for (int i = 2; i < 5; ++i)
        m_buttons[i]->setVisible(preview);
    // Shrinks the window to fit the visible buttons.
    adjustSize();
}

FillLab::FillLab(QWidget *parent)
    : QFrame(parent)
{
    setLineWidth(1);
    // Border and black fill for the frame; the second rule removes them from children.
    setStyleSheet(QStringLiteral(
        "QFrame { border: 1px solid white;background-color:black; } QFrame > QLabel, QFrame > * { border: none; }"));
}

void FillLab::paintEvent(QPaintEvent *event)
{
    // The frame is drawn first and the text over it.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(12);
    painter.setFont(font);
    //~ verbatim the filler shows it in every language
    painter.drawText(rect(), Qt::AlignCenter, tr("NO PICK"));
}

// A filler neither selects, nor zooms, nor takes drops.
void FillLab::mousePressEvent(QMouseEvent *) {}
void FillLab::mouseReleaseEvent(QMouseEvent *) {}
void FillLab::mouseDoubleClickEvent(QMouseEvent *) {}
void FillLab::mouseMoveEvent(QMouseEvent *) {}
// Ignored drags refuse the drop, so nothing can be dropped on a filler.
void FillLab::dragEnterEvent(QDragEnterEvent *event) { event->ignore(); }
void FillLab::dropEvent(QDropEvent *event) { event->ignore(); }

VideoBox::VideoBox(QWidget *parent)
    : QGroupBox(parent)
{
}

// Draws nothing, so neither the group box's frame nor its title appears.
void VideoBox::paintEvent(QPaintEvent *) {}
