#pragma once
// The frameless window that picks an update image and sends it to a LAN device on its own
// thread; the progress label is its only report. FirmwareUpdate (cameras) and SystemUpdate
// (NVRs) are the two faces of it.
#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class LanDevice;
class OtaUploadThread;
class QLabel;
class QLineEdit;
class QPushButton;

class UploadDialog : public QWidget
{
public:
    struct Texts
    {
        const char *context; // translation context and object-name prefix
        const char *title, *hint, *progress, *placeholder;
        int labelHeight;
        QColor shadow;
    };

    ~UploadDialog() override;

    void getFilePath();
    void updateFirmWare();
    void closeDialog();
    void updateSystemSuccess();
    void updateSystemFail();
    void openUrlFail();

    QLineEdit *pathField() const { return m_path; }
    QLabel *progressLabel() const { return m_progress; }
    QLabel *warningLabel() const { return m_warning; }
    QPushButton *okButton() const { return m_ok; }
    OtaUploadThread *thread() const { return m_thread; }

protected:
    UploadDialog(const Texts &texts, OtaUploadThread *thread, QWidget *parent);
    void bindDevice(LanDevice *device);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void okClicked();
    void deviceGone();
    QString text(const char *source) const;

    const Texts m_texts;
    QPointer<LanDevice> m_device;
    OtaUploadThread *m_thread;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QLineEdit *m_path = nullptr;
    QLabel *m_progress = nullptr;
    QLabel *m_warning = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_browse = nullptr;
};
