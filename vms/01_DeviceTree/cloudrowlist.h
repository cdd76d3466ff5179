#pragma once
// The cloud rows of one device tree (live or playback): rebuilt from the platform's 13 device
// lists on every device-list report, keeping the rows of devices still listed, dropping the
// others and appending new ones sorted by name above the no-device hint.
#include <QList>
#include <QObject>
#include <QString>

class IOTNvrItem;
class IotItem;
class QLayout;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

class CloudRowList : public QObject
{
    Q_OBJECT
public:
    // `layout` holds the hint (already at index 0) and ends with `spacer`. A live-tree list marks
    // its rows as live-tree rows and records the account's low-power cameras.
    CloudRowList(QVBoxLayout *layout, QWidget *hint, QSpacerItem *spacer, bool liveTree, QObject *parent);

    void refresh();
    // Hides rows whose shown name lacks `text` (any letter case); rows that match are shown
    // again only when `cloudShown` is set, and so are all rows for an empty text.
    void filter(const QString &text, bool cloudShown);

    const QList<IOTNvrItem *> &nvrRows() const { return m_nvrRows; }
    const QList<IotItem *> &cameraRows() const { return m_cameraRows; }
    int rowCount() const { return m_rowCount; }

    // Takes a row out of `layout` (when it holds it) and deletes it; an NVR row still waiting
    // for channel answers deletes itself once they have arrived.
    static void removeNvrFromLayout(QLayout *layout, IOTNvrItem *row);
    static void removeIpcFromLayout(QLayout *layout, IotItem *row);

signals:
    void playRequested(unsigned long long camera_id, int channelId, QString snNum);
    void statusToOnline(unsigned long long camera_id);

private:
    void forget(QObject *row);

    QVBoxLayout *m_layout;
    QWidget *m_hint;
    QSpacerItem *m_spacer;
    bool m_liveTree;
    QList<IOTNvrItem *> m_nvrRows;
    QList<IotItem *> m_cameraRows;
    int m_rowCount = 0;
};
