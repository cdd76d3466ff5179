#pragma once
// The NVR settings window's disk page: free and total capacity of the NVR's first partition
// with a usage bar, and the format button behind a confirmation. The window formats and polls.
#include "netmsgdef.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class DiskStorage : public QWidget
{
    Q_OBJECT
public:
    explicit DiskStorage(QWidget *parent = nullptr);

    // Shows the partition; returns the free capacity in whole gigabytes.
    int refreshdisplay(NV_StoragePart part);
    void setDiskButton(bool formatting);
    // A line under the panel: why a format did not start or did not finish; empty clears it.
    void setNotice(const QString &text);

    QLabel *valueLabel(const char *name) const;
    QProgressBar *bar() const { return m_bar; }
    QPushButton *formatButton() const { return m_format; }

signals:
    void formatdisk();

private:
    void initLabel();
    void resultFormatDisk();

    QWidget *m_second = nullptr;
    QProgressBar *m_bar = nullptr, *m_bar2 = nullptr;
    QPushButton *m_format = nullptr;
    QLabel *m_notice = nullptr;
};
