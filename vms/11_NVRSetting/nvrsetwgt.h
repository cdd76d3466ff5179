#pragma once
// The settings window of one NVR (LAN or cloud): a side bar and the system information,
// network, disk and storage settings pages. Pages emit what the user asks for; the window turns
// it into calls on the NVR, one at a time, runs the poll after a format, reboots and deletes.
// A failed call is reported and the page shows the NVR's values again.
#include "11_NVRSetting/nvrlink.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class CustomButton;
class DiskStorage;
class NetManage;
class NvrSystemInfo;
class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedLayout;
class QStackedWidget;
class StorageSetting;

class NVRSetWgt : public QWidget
{
    Q_OBJECT
public:
    explicit NVRSetWgt(QWidget *parent = nullptr);
    ~NVRSetWgt() override;

    // Binds the window to `nvr`, shows its records as they are now and shows the window.
    void openFor(NvrLink *nvr);
    void displayCurrNVRInfo(NvrLink *nvr);
    void displayCurrDiskInfo(NvrLink *nvr);
    void storage_get_set(NvrLink *nvr);
    void setBarValue();
    void formatPollTick();
    static constexpr int kFormatPollLimit = 120;

    // For the tests and the tree rows.
    NvrLink *currentNvr() const { return m_nvr; }
    CustomButton *entry(int id) const;
    QWidget *entryRow(int id) const;
    QPushButton *storageToggle() const { return m_toggle; }
    QStackedWidget *pages() const { return m_pages; }
    QStackedLayout *storageStack() const { return m_storageStack; }
    NvrSystemInfo *systemInfo() const { return m_systemInfo; }
    NetManage *netPage() const { return m_net; }
    DiskStorage *diskPage() const { return m_disk; }
    StorageSetting *storagePage() const { return m_storage; }
    QTimer *pollTimer() { return &m_poll; }
    int pollTicks() const { return m_ticks; }
    bool pollWaiting() const { return m_pollReading; }
    bool busy() const { return m_running || !m_ops.isEmpty(); }

public slots:
    void switchPages(int value);
    void toDeleteDevice();
    void toRebootDevice();
    void formatDisk();
    void set_cycle_record(bool flag);
    void set_record_expired(int days);
    void set_schedule_record(bool flag);
    void set_net_dhcp(int enable);
    void set_net_ipv4(QString ip_str, QString mask_str, QString gateway_str);
    void set_net_dns(QString dns1_str, QString dns2_str);
    void get_netcard_info();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    using Op = std::function<void(NvrLink *, NvrLink::Done)>;
    void buildForm();
    void initLabs();
    void initCustomBtns(QWidget *column);
    void initPage_2();
    void displayStoragePage();
    bool allowed(int mask, const char *what) const;
    // Runs calls in order; a failure drops the rest, reports it and calls recover. Changes a
    // page asks for in the same go as a failed one (before the event loop runs again) are
    // dropped too; reads are not.
    enum Redraw { None = 0, NetPage = 1, StoragePage = 2, DiskPage = 4 };
    void enqueue(Op op, Redraw redraw, bool change = true);
    void redraw(Redraw page);
    void runNext();
    void reportFailure();
    // Every channel camera of the NVR leaves the tiles that show it.
    void releaseChannelTiles();
    void showStorage();
    void stopFormatPoll(const QString &notice);

    QPointer<NvrLink> m_nvr;
    QPointer<NvrLink> m_pollNvr;
    QButtonGroup *m_group = nullptr;
    QList<CustomButton *> m_entries;
    QList<QWidget *> m_rows;
    QPushButton *m_toggle = nullptr;
    QLabel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_page2 = nullptr;
    QStackedLayout *m_storageStack = nullptr;
    NvrSystemInfo *m_systemInfo = nullptr;
    NetManage *m_net = nullptr;
    DiskStorage *m_disk = nullptr;
    StorageSetting *m_storage = nullptr;
    bool m_collapsed = true;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QTimer m_poll;
    int m_ticks = 0;
    bool m_pollReading = false;
    struct Pending
    {
        Op op;
        Redraw redraw;
    };
    QList<Pending> m_ops;
    bool m_running = false;
    bool m_dropChanges = false;
    int m_redrawn = 0; // pages redrawn since the failure, until the event loop runs again
};
