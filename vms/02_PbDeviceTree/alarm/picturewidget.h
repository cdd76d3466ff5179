#pragma once
// One alarm tile of the events panel: a rounded thumbnail of the event's picture with a cloud
// mark and the clip's length, the event's time and kind, and a play button that reports the
// tile's index. The tile formats what it is given; it keeps no link to the event.
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;
class QPushButton;

class PictureWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PictureWidget(QWidget *parent = nullptr);
    ~PictureWidget() override;

    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    void setDuration(const QString &seconds);
    void setTimeLabel(const QString &stamp);
    void setInfoLabel(const QString &code);
    void setIsLock(bool locked);
    void setPicture(const QString &path);
    void setPlayStatus(bool playing);
    void isWhichTree(bool live);

    // "mm:ss" under an hour, else "hh:mm:ss"; empty for no length (not a number, 0 or less).
    static QString durationText(const QString &seconds);
    // The part of a pw x ph picture that fills a w x h thumbnail without distortion.
    static QRect thumbnailSource(QSize picture, QSize thumbnail);
    // The tile's height for a width.
    static int heightForTileWidth(int width) { return (6 * width - 54) / 20; }
    // True for the event kinds whose name leaves the label as it is.
    static bool keepsInfoText(const QString &code);

    // A refilled tile's label starts empty, as a new tile's does.
    void clearInfo() { showInfo(QString()); }

    QLabel *picLabel() const { return m_pic; }
    QLabel *durationLabel() const { return m_duration; }
    QLabel *yunLabel() const { return m_yun; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *infoLabel() const { return m_info; }
    QPushButton *playButton() const { return m_play; }
    QString picturePath() const { return m_path; }

signals:
    void on_playButton_clicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void playButtonClicked();

private:
    void showButtonIcon(const QString &path);

    void showInfo(const QString &text);
    void fitInfo();
    QString m_path;
    // What the thumbnail was last drawn from: the same path, lock and file draw the same canvas.
    QString m_drawnFrom;
    QString m_buttonIcon;
    bool m_locked = false;
    int m_index = 0;
    QWidget *m_panel = nullptr;
    QLabel *m_pic = nullptr;
    QLabel *m_yun = nullptr;
    QLabel *m_duration = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_info = nullptr;
    QString m_infoText; // the kind's whole name; the label may show it cut
    QLabel *m_none = nullptr;
    QPushButton *m_play = nullptr;
};
