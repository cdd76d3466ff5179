/*
 * Keeps the LAN rows in a tree's scroll layout. NVR and camera rows go in ahead of the layout's
 * trailing spacer, every camera row's play click is passed on as playRequested, and rows are
 * filtered by their shown name.
 */
#include "01_DeviceTree/lanrowlist.h"

#include "01_DeviceTree/cameraitem.h"
#include "01_DeviceTree/nvritem.h"

#include <QSpacerItem>
#include <QVBoxLayout>

LanRowList::LanRowList(QVBoxLayout *layout, QObject *parent)
    : QObject(parent)
    , m_layout(layout)
{
}

void LanRowList::place(QWidget *row)
{
    // Above the list's closing spacer, when it has one.
    int at = m_layout->count();
    // With the tree's layout ending in its spacer, e.g. three items with the spacer last, the row
    // goes in at index 2, so rows stay packed above the stretch.
    if (at > 0 && m_layout->itemAt(at - 1)->spacerItem())
        at--;
    m_layout->insertWidget(at, row);
}

void LanRowList::wire(CameraItem *row)
{
    connect(row, &CameraItem::playBtnIpcClicked, this, &LanRowList::playRequested);
}

void LanRowList::addNvrRow(NvrItem *row)
{
    place(row);
    m_nvrRows << row;
}

void LanRowList::addChannelRow(NvrItem *nvr, CameraItem *row)
{
    // Channel rows go into the NVR row and are not kept in the camera list, so the filter acts
    // only on their NVR row.
    nvr->addChannelRow(row);
    wire(row);
}

void LanRowList::addCameraRow(CameraItem *row)
{
    place(row);
    m_cameraRows << row;
    wire(row);
}

void LanRowList::filter(const QString &text, bool lanShown)
{
    QList<QPair<QWidget *, QString>> rows;
    for (NvrItem *row : nvrRows())
        rows.append({row, row->GetNameLabelText()});
    for (CameraItem *row : cameraRows())
        rows.append({row, row->GetNameLabelText()});
    for (const auto &r : qAsConst(rows)) {
        if (text.isEmpty() || r.second.contains(text, Qt::CaseInsensitive)) {
            if (lanShown)
                r.first->show();
        } else {
            r.first->hide();
        }
    }
}

QList<NvrItem *> LanRowList::nvrRows() const
{
    QList<NvrItem *> out;
    // Rows deleted since they were added have cleared QPointers and are skipped.
    for (const QPointer<NvrItem> &row : m_nvrRows)
        if (row)
            out << row;
    return out;
}

QList<CameraItem *> LanRowList::cameraRows() const
{
    QList<CameraItem *> out;
    for (const QPointer<CameraItem> &row : m_cameraRows)
        if (row)
            out << row;
    return out;
}
