// The LAN camera row's form, hover, renaming, drag, double click and settings window.
#include "01_DeviceTree/cameraitem.h"

#include "01_DeviceTree/droppayload.h"
#include "01_DeviceTree/iotitem.h"
#include "01_DeviceTree/lanrowlinks.h"
#include "05_VideoWindow/overlaykit.h"
#include "10_CameraSetting/camerastorage.h"
#include "13_LoginPage/iotlogin.h"
#include "camera/cameradevice.h"
#include "toolWidget/labelwithicon.h"

#include <QDebug>
#include <QDrag>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Every row button is made through the overlay kit at the same 28×28 size; the last argument is
// passed through unchanged.
QPushButton *iconButton(QWidget *parent, const char *name, const char *icon)
{
    return overlaykit::iconButton(parent, name, QString::fromLatin1(icon), QSize(28, 28), false);
}

} // namespace

// Builds the two halves. The upper half holds the name field, the rename button, the waiting
// picture and the settings button. The lower half holds the state label, the play button and the
// REC mark.
void CameraItem::buildForm()
{
    setObjectName("CameraItem");
    // The width stays between 150 and 413 and the height at 100. With room() = width() - 114, a
    // full-width row leaves the name at most 299 pixels.
    resize(413, 100);
    setMinimumSize(150, 100);
    setMaximumSize(413, 100);
    setWindowTitle("Velkor");
    setToolTip(QString());

    auto *rows = new QVBoxLayout(this);
    rows->setObjectName("verticalLayout_2");
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 0);

    m_top = new QWidget(this);
    m_top->setObjectName("CameraItem_top_widget2");
    m_top->setAttribute(Qt::WA_StyledBackground);
    auto *top = new QHBoxLayout(m_top);
    top->setObjectName("horizontalLayout");
    top->setSpacing(10);
    top->setContentsMargins(20, 9, 18, 0);
    m_nameLabel = new QLineEdit(m_top);
    m_nameLabel->setObjectName("CameraItem_nameLabel");
    m_nameLabel->setMaximumWidth(300);
    QFont f = m_nameLabel->font();
    f.setPointSize(20);
    m_nameLabel->setFont(f);
    m_nameLabel->setToolTip(QString());
    m_nameLabel->setWhatsThis(QString());
    top->addWidget(m_nameLabel);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_renameBtn = iconButton(m_top, "CameraItem_renameBtn", ":/image/qline_write.png");
    // Keeping the size when hidden holds the rename button's slot in the layout, so hiding it on
    // leave does not move the picture or the settings button.
    QSizePolicy keep = m_renameBtn->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_renameBtn->setSizePolicy(keep);
    top->addWidget(m_renameBtn);
    m_funcButton1 = new QLabel(m_top);
    m_funcButton1->setObjectName("CameraItem_funcButton1");
    const QPixmap waiting(":/image/waiting.png");
    m_funcButton1->setPixmap(waiting);
    // A missing resource gives a null pixmap; the label then keeps its default size instead of a
    // 0×0 fixed size.
    if (!waiting.isNull())
        m_funcButton1->setFixedSize(waiting.size());
    m_funcButton1->setAlignment(Qt::AlignCenter);
    top->addWidget(m_funcButton1);
    m_funcButton0 = iconButton(m_top, "CameraItem_funcButton0", ":/image/setting.png");
    top->addWidget(m_funcButton0);
    rows->addWidget(m_top);

    m_bottom = new QWidget(this);
    m_bottom->setObjectName("CameraItem_widget2");
    m_bottom->setAttribute(Qt::WA_StyledBackground);
    m_bottom->setFocusPolicy(Qt::ClickFocus);
    auto *bottom = new QHBoxLayout(m_bottom);
    bottom->setObjectName("horizontalLayout_2");
    bottom->setContentsMargins(20, 0, 20, 7);
    m_stateLabel = new LabelWithIcon(m_bottom, "text", QString());
    m_stateLabel->setObjectName("stateLabelView");
    m_stateLabel->setMinimumSize(101, 30);
    m_stateLabel->setFixedHeight(30);
    bottom->addWidget(m_stateLabel);
    m_playBtn = iconButton(m_bottom, "CameraItem_playBtn", ":/image/playBtn.png");
    bottom->addWidget(m_playBtn);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_rec = new QLabel(m_bottom);
    m_rec->setObjectName("CameraItem_rec");
    m_rec->setText(QCoreApplication::translate("CameraItem", "·REC"));
    m_rec->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The REC mark keeps its slot in the same way, so hiding it does not reflow the lower half.
    QSizePolicy recKeep = m_rec->sizePolicy();
    recKeep.setRetainSizeWhenHidden(true);
    m_rec->setSizePolicy(recKeep);
    bottom->addWidget(m_rec);
    rows->addWidget(m_bottom);
}

// Enter and Leave on the two halves are consumed here (true). Events of the name field and the
// row's own resize go on to QWidget's filter.
bool CameraItem::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (watched == m_top && (t == QEvent::Enter || t == QEvent::Leave)) {
        // The rename button is shown and clickable only while the pointer is over the upper half.
        m_renameBtn->setVisible(t == QEvent::Enter);
        m_renameBtn->setEnabled(t == QEvent::Enter);
        return true;
    }
    // Leaving the lower half always hides the play button, while entering shows it only when
    // m_playHover is set. Giving focus to the lower half takes it from the name field if the field
    // had it.
    if (watched == m_bottom && t == QEvent::Leave) {
        m_playBtn->hide();
        m_playBtn->setEnabled(false);
        m_bottom->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (watched == m_bottom && t == QEvent::Enter && m_playHover) {
        m_playBtn->show();
        m_playBtn->setEnabled(true);
        m_bottom->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (watched == m_nameLabel) {
        // A focus loss, or Return/Enter, on an emptied field puts the whole name back and elides
        // it; any other key leaves the field as it is.
        bool restore = t == QEvent::FocusOut;
        if (t == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            restore = key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        if (restore && m_nameLabel->text().isEmpty()) {
            m_nameLabel->setText(m_fullName);
            fitName(m_fullName, true);
        }
        return QWidget::eventFilter(watched, event);
    }
    // The name is re-elided only when it no longer fits. For example, at width 300 room is 186, so
    // a name needing 250 pixels gets a 188-pixel field and is elided to 186.
    if (watched == this && t == QEvent::Resize) {
        const int r = room();
        const QMargins m = m_nameLabel->textMargins() + m_nameLabel->contentsMargins();
        const int needed = QFontMetrics(m_nameLabel->font()).horizontalAdvance(m_nameLabel->text()) + m.left() + m.right();
        if (needed > r) {
            m_nameLabel->setFixedWidth(r + 2);
            m_nameLabel->setText(QFontMetrics(m_nameLabel->font()).elidedText(m_fullName, Qt::ElideRight, r));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CameraItem::startRename()
{
    // The field is unlocked and shows the whole name without eliding; finishRename locks it again.
    m_editing = true;
    m_nameLabel->setReadOnly(false);
    m_nameLabel->setFocus(Qt::OtherFocusReason);
    m_nameLabel->setText(m_fullName);
    fitName(m_fullName, false);
}

// Does nothing outside an edit. Text with emoji, or only spaces, brings the old full name back and
// keeps the field editable. The device gets the new name only while the QPointer still holds it.
void CameraItem::finishRename()
{
    if (!m_editing)
        return;
    const QString typed = m_nameLabel->text();
    if (IOTLogin::containsEmoji(typed) || typed.trimmed().isEmpty()) {
        m_nameLabel->setText(m_fullName);
        return;
    }
    m_editing = false;
    m_nameLabel->setReadOnly(true);
    m_nameLabel->setCursorPosition(0);
    fitName(typed, true);
    if (m_device)
        m_device->setName(typed);
}

QMimeData *CameraItem::dragMimeData() const
{
    // The drag's text is the name as shown, which may be elided.
    return dropdata::make(m_nameLabel->text(), dropdata::lanCamTag(m_cameraId));
}

void CameraItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressPos = event->pos();
    QWidget::mousePressEvent(event);
}

void CameraItem::mouseMoveEvent(QMouseEvent *event)
{
    // A drag starts only while the left button is held and after the pointer has moved IotItem's
    // drag distance from the press point. QDrag::exec blocks until the drop ends.
    if (!(event->buttons() & Qt::LeftButton) || !IotItem::dragDistanceReached(m_pressPos, event->pos()))
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragMimeData());
    drag->exec(Qt::MoveAction);
}

void CameraItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    emitPlay();
}

// Each play request sends both signals: the first without an id, the second with m_cameraId.
void CameraItem::emitPlay()
{
    emit playBtnClicked();
    emit playBtnIpcClicked(m_cameraId);
}

// The settings window is one shared instance. The link is made once, on the first opening with a
// live device, and reused after that; without a device a null link is passed. On a 1920×1080
// primary screen an 800×600 window is placed at (560, 240).
void CameraItem::showCameraSetWgt()
{
    qDebug() << "open camera setting widget";
    CameraStorage *settings = CameraStorage::GetInstance();
    if (!m_link && m_device)
        m_link = new CameraDeviceLink(m_device, this);
    settings->displayCurrcameraInfo(m_link);
    settings->setName(false);
    settings->show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    settings->move((screen.width() - settings->width()) / 2, (screen.height() - settings->height()) / 2);
    settings->setCurrCamera(m_link);
    settings->deviceconfigPermission();
    connect(settings, &CameraStorage::closeSelf, this, &CameraItem::closeCameraWgt);
}

// Only hides the shared window; the row keeps its link for the next opening.
void CameraItem::closeCameraWgt()
{
    qDebug() << "close camera setting widget";
    CameraStorage::GetInstance()->hide();
}
