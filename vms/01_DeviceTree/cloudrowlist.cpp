#include "01_DeviceTree/cloudrowlist.h"

#include "01_DeviceTree/cloudrows.h"
#include "01_DeviceTree/iotitem.h"
#include "01_DeviceTree/iotnvritem.h"
#include "config/configinfo.h"
#include "qvplayer.h"

#include <QDebug>
#include <QHash>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// A low-power camera gets an entry in the account's saved devices, with a one-hour always-on
// interval, the first time it is listed. Kept in memory; the next configuration write stores it.
void recordLowPowerCamera(const QVDevice *record)
{
    QVector<device_num_info_t> *saved = ConfigInfo::GetInstance()->getDeviceNumVec();
    if (!saved)
        return;
    const QByteArray serial(record->snNum, int(strnlen(record->snNum, sizeof record->snNum)));
    for (const device_num_info_t &entry : qAsConst(*saved))
        if (QByteArray(entry.snNum, int(strnlen(entry.snNum, sizeof entry.snNum))) == serial)
            return;
    device_num_info_t entry;
    if (!entry.setSerial(QString::fromUtf8(serial)))
        return;
    entry.fourthGen = 3600;
    saved->prepend(entry);
}

QString nameOf(unsigned long long id)
{
    const auto *record = reinterpret_cast<const QVDevice *>(static_cast<quintptr>(id));
    return QString::fromUtf8(record->deviceName, int(strnlen(record->deviceName, sizeof record->deviceName)));
}

std::vector<unsigned long long> sortedByName(const QHash<unsigned long long, int> &ids)
{
    std::vector<std::pair<QString, unsigned long long>> named;
    named.reserve(size_t(ids.size()));
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        named.emplace_back(nameOf(it.key()), it.key());
    std::sort(named.begin(), named.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<unsigned long long> out;
    out.reserve(named.size());
    for (const auto &n : named)
        out.push_back(n.second);
    return out;
}

// Takes the row out of the layout when it holds it; true when it did.
bool takeOut(QLayout *layout, QWidget *row)
{
    if (!layout || layout->indexOf(row) < 0)
        return false;
    layout->removeWidget(row);
    row->setParent(nullptr);
    return true;
}

template <class Row>
bool dropRow(QList<Row *> &rows, const QObject *row)
{
    for (int i = 0; i < rows.size(); ++i)
        if (static_cast<QObject *>(rows.at(i)) == row) {
            rows.removeAt(i);
            return true;
        }
    return false;
}

} // namespace

CloudRowList::CloudRowList(QVBoxLayout *layout, QWidget *hint, QSpacerItem *spacer, bool liveTree, QObject *parent)
    : QObject(parent)
    , m_layout(layout)
    , m_hint(hint)
    , m_spacer(spacer)
    , m_liveTree(liveTree)
{
}

void CloudRowList::removeNvrFromLayout(QLayout *layout, IOTNvrItem *row)
{
    if (!takeOut(layout, row))
        return;
    if (row->pendingAnswers() != 0)
        row->deleteSelfTimer();
    else
        delete row;
}

void CloudRowList::removeIpcFromLayout(QLayout *layout, IotItem *row)
{
    if (takeOut(layout, row))
        delete row;
}

void CloudRowList::forget(QObject *row)
{
    // A row that deletes itself (leaving) or is deleted with its parent (destroyed) leaves the
    // lists too. By destroyed the row is half gone: it is only compared, never cast down.
    if (dropRow(m_nvrRows, row) || dropRow(m_cameraRows, row))
        --m_rowCount;
}

void CloudRowList::refresh()
{
    qDebug() << "DeviceTree::refresh_iot_camera_list()";
    QVHttpReq *http = getQVHttpReqInterface();
    // The platform's status updates take the same lock; the lists and records hold still while
    // the rows are matched and built.
    std::lock_guard<std::recursive_mutex> lock(http->deviceListMutex);

    QHash<unsigned long long, int> nvrIds, cameraIds;
    for (int l = 0; l < QV_DEVICE_LIST_COUNT; ++l) {
        const int n = qBound(0, int(http->deviceNum[l]), int(QV_DEVICE_LIST_CAPACITY));
        for (int i = 0; i < n; ++i) {
            QVDevice *record = &http->deviceList[l][i];
            if (!record->present) {
                qDebug() << "refresh_iot_camera_list" << "false" << record->snNum;
                continue;
            }
            if (record->deviceType != 3)
                continue;
            const bool nvr = l == 8 || l == 9;
            if (m_liveTree && !nvr && (record->devKind == 7 || record->devKind == 18))
                recordLowPowerCamera(record);
            cloudrows::markConnectingWhenEmpty(record);
            (nvr ? nvrIds : cameraIds)[reinterpret_cast<quintptr>(record)] += 1;
        }
    }

    if (!nvrIds.isEmpty() || !cameraIds.isEmpty()) {
        m_hint->hide();
        m_spacer->changeSize(20, 40, QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        m_hint->show();
        m_spacer->changeSize(0, 70, QSizePolicy::Minimum, QSizePolicy::Minimum);
    }
    m_layout->invalidate();

    for (IOTNvrItem *row : QList<IOTNvrItem *>(m_nvrRows)) {
        if (nvrIds.remove(row->getDeviceId())) {
            if (!m_liveTree)
                qDebug() << "dealwithNvrChange";
            row->changeName();
            continue;
        }
        m_nvrRows.removeOne(row);
        --m_rowCount;
        removeNvrFromLayout(m_layout, row);
    }
    // New rows are made inside the list, so they take the tree's style from the start instead of
    // being restyled widget by widget when the layout adopts them. They go in as one batch. A row shown into a shown, working layout makes the next row's
    // show lay out the whole column again; with the layout off they are shown one by one and the
    // column is laid out once at the end.
    QWidget *contents = m_layout->parentWidget();
    const bool batch = contents && contents->isVisible() && (!nvrIds.isEmpty() || !cameraIds.isEmpty());
    if (batch)
        m_layout->setEnabled(false);
    auto place = [&](QWidget *row) {
        // In a shown list the layout would queue a show for every row; shown here instead, each is
        // polished and laid out by itself while the column's layout is off.
        if (batch)
            row->hide();
        m_layout->insertWidget(m_rowCount++, row);
        if (batch)
            row->show();
    };

    for (unsigned long long id : sortedByName(nvrIds)) {
        auto *row = new IOTNvrItem(id, contents, cloudrows::RowSheet::Tree);
        if (m_liveTree)
            row->setPreTree(true);
        m_nvrRows.append(row);
        place(row);
        connect(row, &IOTNvrItem::playBtnIotClicked, this, &CloudRowList::playRequested);
        connect(row, &CloudRowBase::leaving, this, &CloudRowList::forget);
        connect(row, &QObject::destroyed, this, &CloudRowList::forget);
    }

    for (IotItem *row : QList<IotItem *>(m_cameraRows)) {
        if (cameraIds.remove(row->GetCameraId())) {
            row->changeName();
            continue;
        }
        m_cameraRows.removeOne(row);
        --m_rowCount;
        removeIpcFromLayout(m_layout, row);
    }
    for (unsigned long long id : sortedByName(cameraIds)) {
        auto *row = new IotItem(id, false, contents, cloudrows::RowSheet::Tree);
        if (m_liveTree)
            row->setPreTree(true);
        row->setIsIpc(true);
        m_cameraRows.append(row);
        place(row);
        connect(row, &IotItem::playBtnIotClicked, this, &CloudRowList::playRequested);
        connect(row, &IotItem::statusToOnline, this, &CloudRowList::statusToOnline);
        connect(row, &CloudRowBase::leaving, this, &CloudRowList::forget);
        connect(row, &QObject::destroyed, this, &CloudRowList::forget);
    }
    if (batch) {
        m_layout->setEnabled(true);
        m_layout->activate();
    }
}

void CloudRowList::filter(const QString &text, bool cloudShown)
{
    QList<QWidget *> rows;
    for (IOTNvrItem *row : qAsConst(m_nvrRows))
        rows.append(row);
    for (IotItem *row : qAsConst(m_cameraRows))
        rows.append(row);
    for (QWidget *row : qAsConst(rows)) {
        const QString name = qobject_cast<IOTNvrItem *>(row) ? static_cast<IOTNvrItem *>(row)->GetNameLabelText()
                                                              : static_cast<IotItem *>(row)->GetNameLabelText();
        if (text.isEmpty() || name.contains(text, Qt::CaseInsensitive)) {
            if (cloudShown)
                row->show();
        } else {
            row->hide();
        }
    }
}
