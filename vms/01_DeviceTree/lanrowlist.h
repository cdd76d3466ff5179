#pragma once
// The LAN rows of a device tree: LAN NVR rows (with their channel rows) and LAN camera rows, in
// the order they were added, below the cloud rows. The search filter covers them; their play
// requests come out as one signal. Nothing in the shipped client adds rows (no LAN device
// exists there).
#include <QList>
#include <QObject>
#include <QPointer>

class CameraItem;
class NvrItem;
class QVBoxLayout;

class LanRowList : public QObject
{
    Q_OBJECT
public:
    LanRowList(QVBoxLayout *layout, QObject *parent);

    void addNvrRow(NvrItem *row);
    // A channel row placed under its NVR's header.
    void addChannelRow(NvrItem *nvr, CameraItem *row);
    void addCameraRow(CameraItem *row);
    // Rows whose shown name lacks `text` (any case) are hidden; matching rows are shown again
    // only while `lanShown` is set.
    void filter(const QString &text, bool lanShown);

    QList<NvrItem *> nvrRows() const;
    QList<CameraItem *> cameraRows() const;

signals:
    void playRequested(unsigned long long cameraId);

private:
    void place(QWidget *row);
    void wire(CameraItem *row);

    QVBoxLayout *m_layout;
    QList<QPointer<NvrItem>> m_nvrRows;
    QList<QPointer<CameraItem>> m_cameraRows;
};
