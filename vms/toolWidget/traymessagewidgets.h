/*
 * A label row keeps one device's serial number and alarm count and reports clicks by serial
 * number. The flyout owns the rows in display order and turns a row click or its stop button into
 * its three signals.
 */
#pragma once
// A flyout list of alarm rows and a one-entry exit menu for the tray.
#include <QList>
#include <QMenu>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

class TrayMessageLabel : public QWidget
{
    Q_OBJECT
public:
    explicit TrayMessageLabel(QWidget *parent = nullptr);
    // Counts one more alarm of the device and shows its name and count.
    void setDeviceNameLabelText(const QString &name, const QString &sn);
    QString getDeviceName() const { return m_deviceName; }
    QString getDeviceSN() const { return m_snNum; }
    int count() const { return m_count; }
    QPushButton *nameButton() const { return m_name; }
    QLabel *numberLabel() const { return m_number; }

signals:
    void deviceNameLabelClicked(QString sn);

private slots:
    void on_deviceNameLabel_clicked();

private:
    QString m_deviceName;
    QString m_snNum;
    // Starts at 0 and is raised before anything is shown, so a shown row reads at least 1.
    int m_count = 0;
    QPushButton *m_name = nullptr;
    QLabel *m_number = nullptr;
};

class TrayMessageLeftWidget : public QWidget
{
    Q_OBJECT
public:
    explicit TrayMessageLeftWidget(QWidget *parent = nullptr);
    void setDeviceText(const QString &name, const QString &sn, const QString &alert);
    // Counts rows, that is devices, not alarms: two alarms from one device give 1.
    int getDeviceAlarmCount() const { return m_rows.size(); }
    const QList<TrayMessageLabel *> &rows() const { return m_rows; }
    QPushButton *stopButton() const { return m_stop; }

signals:
    // Carries the clicked row's serial number, sent after the flyout hides.
    void deviceAlarmMessageActive(QString sn);
    void widgetHeightChange();
    void stopFlashing();

public slots:
    void deviceAlarmTrayIconClicked(QString sn);

private slots:
    void onCalClicked();

private:
    void fitHeight();

    QWidget *m_panel = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPushButton *m_stop = nullptr;
    QList<TrayMessageLabel *> m_rows;
};

class TrayMessageRightWidget : public QMenu
{
    Q_OBJECT
public:
    explicit TrayMessageRightWidget(QWidget *parent = nullptr);
    // Only forwards to QMenu, adding no behaviour of its own.
    void setVisible(bool visible) override;
    QAction *exitAction() const { return m_exit; }

signals:
    void rightMenuExitBtnClicked();

private:
    QAction *m_exit = nullptr;
};
