#pragma once
// A free-sized alarm picture with its time and an animated "running" mark; the locked form
// shows a lock instead of the picture. Its height follows its width (6/5).
#include <QWidget>

class QLabel;
class QMovie;

class PictureLabel : public QWidget
{
    Q_OBJECT
public:
    explicit PictureLabel(const QString &path, QWidget *parent = nullptr);
    ~PictureLabel() override;

    void setIsLock();
    void gifLabToShow();
    void gifLabToHide();

    QString deviceNumber() const { return m_device; }
    QString pictureStamp() const { return m_stamp; }
    QLabel *picLab() const { return m_picLab; }
    QLabel *timeLab() const { return m_timeLab; }
    QLabel *lockLab() const { return m_lockLab; }
    QLabel *gifLab() const { return m_gifLab; }

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *m_widget = nullptr;
    QLabel *m_timeLab = nullptr;
    QLabel *m_picLab = nullptr;
    QLabel *m_gifLab = nullptr;
    QLabel *m_lockLab = nullptr;
    QString m_device;
    QString m_stamp;
    QString m_path;
    QMovie *m_movie = nullptr;
    bool m_locked = false;
};
