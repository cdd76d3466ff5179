// The LAN NVR row's name fitting, renaming, hover, expand toggle, settings and slots.
#include "01_DeviceTree/nvritem.h"

#include "01_DeviceTree/cameraitem.h"
#include "01_DeviceTree/lanrowlinks.h"
#include "11_NVRSetting/nvrsetwgt.h"
#include "13_LoginPage/iotlogin.h"
#include "camera/nvrdevice.h"
#include "toolWidget/labelwithicon.h"

#include <QDebug>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

void NvrItem::fitName(int capMargin, int elideMargin, bool elide)
{
    // Example: with W 413, a text advance of 150 plus 4 pixels of margins gives T 154, which is
    // under W - capMargin, so the field is 156 wide; a 400-pixel name would be capped at W -
    // capMargin + 2.
    const int W = width();
    const QMargins m = m_nameLabel->textMargins() + m_nameLabel->contentsMargins();
    const QFontMetrics fm(m_nameLabel->font());
    const int T = fm.horizontalAdvance(m_nameLabel->text()) + m.left() + m.right();
    m_nameLabel->setFixedWidth(qMin(T, W - capMargin) + 2);
    if (!elide)
        return;
    // The full name is read from the field, so callers must put the unelided text in before asking
    // for elision.
    m_fullName = m_nameLabel->text();
    m_nameLabel->setToolTip(m_fullName);
    m_nameLabel->setText(fm.elidedText(m_fullName, Qt::ElideRight, W - elideMargin));
}

bool NvrItem::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (watched == m_top2 && (t == QEvent::Enter || t == QEvent::Leave)) {
        m_renameBtn->setVisible(t == QEvent::Enter);
        m_renameBtn->setEnabled(t == QEvent::Enter);
        // Hover Enter and Leave on the header are consumed after the rename button is toggled.
        return true;
    }
    if (watched == m_nameLabel) {
        bool restore = t == QEvent::FocusOut;
        if (t == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            restore = key == Qt::Key_Return || key == Qt::Key_Enter;
        }
        // Leaving the field, or pressing Return or Enter, with nothing typed puts back the last
        // full name and writes it to the device; other keys never restore.
        if (restore && m_nameLabel->text().isEmpty()) {
            m_nameLabel->setText(m_fullName);
            m_nameLabel->setCursorPosition(0);
            if (m_nvr)
                m_nvr->setName(m_fullName);
            fitName(118, 118, true);
        }
    } else if (watched == this && t == QEvent::Resize) {
        const int W = width();
        const QMargins m = m_nameLabel->textMargins() + m_nameLabel->contentsMargins();
        const QFontMetrics fm(m_nameLabel->font());
        const int T = fm.horizontalAdvance(m_nameLabel->text()) + m.left() + m.right();
        // Refits from m_fullName on every resize. Example with W 413: a 300-pixel text exceeds
        // 295, so the width is 297 and elision happens at 295; a 200-pixel text gives width 301
        // and elision at 299.
        const bool tooWide = T > W - 118;
        m_nameLabel->setFixedWidth(tooWide ? W - 116 : W - 112);
        m_nameLabel->setText(fm.elidedText(m_fullName, Qt::ElideRight, tooWide ? W - 118 : W - 114));
    }
    return QWidget::eventFilter(watched, event);
}

void NvrItem::startRename()
{
    m_renaming = true;
    m_nameLabel->setEnabled(true);
    m_nameLabel->setReadOnly(false);
    m_nameLabel->setCursorPosition(0);
    m_nameLabel->setFocus(Qt::OtherFocusReason);
    m_nameLabel->selectAll();
    // The field shows the whole name while editing; fitName without elision only resizes and
    // leaves m_fullName alone.
    m_nameLabel->setText(m_fullName);
    fitName(118, 118, false);
}

void NvrItem::finishRename()
{
    if (!m_renaming)
        return;
    const QString typed = m_nameLabel->text();
    // Emoji or blank input is rejected: the old name returns and the field stays editable, since
    // m_renaming remains set.
    if (IOTLogin::containsEmoji(typed) || typed.trimmed().isEmpty()) {
        m_nameLabel->setText(m_fullName);
        return;
    }
    m_renaming = false;
    m_nameLabel->setEnabled(false);
    m_nameLabel->setReadOnly(true);
    m_nameLabel->setCursorPosition(0);
    if (m_nvr)
        m_nvr->setName(typed);
    // fitName takes the accepted text as the new full name and tooltip.
    fitName(118, 118, true);
}

void NvrItem::toggleExpand()
{
    // findChildren searches all descendants, so it finds the channel rows that the layout
    // reparented into this row.
    const QList<CameraItem *> channels = findChildren<CameraItem *>();
    if (m_expanded == 1) {
        m_expanded = 0;
        // A height of 110 leaves room for the 100-pixel header block while the channels are
        // hidden.
        setMaximumHeight(110);
        for (CameraItem *row : channels)
            row->hide();
    } else {
        m_expanded = 1;
        setMaximumHeight(QWIDGETSIZE_MAX);
        for (CameraItem *row : channels)
            row->show();
    }
    m_displayIcon = m_expanded == 1 ? ":/image/up.png" : ":/image/down.png";
    m_displayButton->setIcon(QIcon(m_displayIcon));
}

void NvrItem::openSettings()
{
    if (!m_nvr)
        return;
    // The window and the link are made on the first click and reused; the link keeps the upgrade
    // flag as it was at that moment.
    if (!m_setWgt)
        m_setWgt = new NVRSetWgt(this);
    if (!m_link)
        m_link = new NvrDeviceLink(m_nvr, m_mayUpdate, this);
    m_setWgt->openFor(m_link);
}

void NvrItem::changeName(qulonglong deviceId)
{
    if (deviceId != m_deviceId || !m_nvr)
        return;
    m_nameLabel->setText(m_nvr->getName());
    m_nameLabel->setCursorPosition(0);
    fitName(118, 118, true);
}

void NvrItem::changeName()
{
    if (!m_nvr)
        return;
    m_nameLabel->setText(m_nvr->getName());
    fitName(118, 118, true);
}

void NvrItem::deleteSelf(qulonglong deviceId)
{
    // The id is compared with the NVR object's address; deleteLater defers the deletion until
    // control returns to the event loop.
    if (m_nvr && deviceId == reinterpret_cast<quintptr>(m_nvr))
        deleteLater();
}

void NvrItem::setConnectStatus(int status)
{
    if (status == 1) {
        m_stateLabel->SetText(tr("在线"));
        m_stateLabel->SetIcon(":/image/green_point.png");
    } else if (status == 0) {
        m_stateLabel->SetText(tr("离线"));
        m_stateLabel->SetIcon(":/image/ret_point.png");
    }
}
