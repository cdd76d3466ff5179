#pragma once
// One row of the download list: what is downloaded (device name, start and end), its progress
// and its end state, and one button that cancels a running download and removes the row. A
// cloud row follows a clip cut of the SDK player through its own poll thread, which asks the
// player for the cut's progress once a second. A LAN row (downloadvideo_lan.cpp) follows a
// loader of the LAN device model, which reports progress by signal.
//
// The row owns its poll thread and joins it when it goes; the player must outlive the row (the
// page destroys the list before its tiles).
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <memory>

#include "qvplayer.h"

class DownloadDevice;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

class DownloadVideoThread : public QThread
{
    Q_OBJECT
public:
    explicit DownloadVideoThread(QVPlayer *player, QObject *parent = nullptr);
    // Stops polling, drops answers still on their way and waits for the loop to end.
    ~DownloadVideoThread() override;

    // Clears the run flag and wakes the loop from its sleep.
    void stopPolling();
    bool isPolling() const;
    void setPollInterval(int ms);
    // A progress request left unanswered this long ends the row as interrupted.
    static constexpr int kAnswerMaxMs = 15000;
    void setAnswerLimit(int ms);
    // Stops the cut of the player: two files for a camera with two lenses or more.
    static void stopCut(QVPlayer *player);
    // The cut's percent from a progress answer's "params" text (-1 when the member is missing or
    // not a whole number); false when the text is no JSON object.
    static bool readProgress(const QByteArray &params, int *percent);

signals:
    void sendIsEnd(bool is_success);
    void download_percent(int percent);

protected:
    void run() override;

private:
    struct Shared;
    static void answered(const std::shared_ptr<Shared> &shared, QVPlayer *player, const QVMap &answer);

    std::shared_ptr<Shared> m_shared;
    QVPlayer *m_player;
};

class DownloadVideo : public QWidget
{
    Q_OBJECT
public:
    // A cloud row: device name, start text, end text, initial percent and the cutting player.
    DownloadVideo(QWidget *parent, QString name, QString start, QString end, int percent, QVPlayer *player);
    // A LAN row: device name, start text, end text, initial percent and the loader.
    DownloadVideo(QWidget *parent, QString name, QString start, QString end, int percent, DownloadDevice *loader);
    // A row still running stops its cut; the poll thread is joined either way.
    ~DownloadVideo() override;

    void setCurrentProcessValue(int value);
    bool getCurrVideoIsFinish() const { return finished; }
    bool isInterrupted() const { return interrupted; }
    QVPlayer *getPlayer() const { return player; }
    DownloadDevice *getLoader() const;
    DownloadVideoThread *pollThread() const { return thread; }
    QProgressBar *progressBar() const { return bar; }
    QLabel *endLabel() const { return endText; }
    QLabel *nameLabel() const { return nameText; }
    QStackedWidget *pages() const { return stack; }
    QPushButton *button() const { return deleteButton; }

signals:
    void sendDeleteCurrWgt(DownloadVideo *point);
    void sendDownloadIsEnd();

public slots:
    void recvLoadspeedAndPercent(int speed, int percent);
    void displayIsFinishPage();
    void displayQVIsFinishPage();

private slots:
    void sendCurrentPage();
    void sendIsFinishSuccess(bool is_success);

private:
    void buildForm(const QString &name, const QString &start, const QString &end, int percent);
    void cancelLan();

    QVPlayer *player = nullptr;
    // The loader goes by itself once its file is written: the row only follows it.
    QPointer<DownloadDevice> loader;
    DownloadVideoThread *thread = nullptr;
    bool finished = false;
    bool interrupted = false;

    QLabel *nameText = nullptr;
    QLabel *startText = nullptr;
    QLabel *endTimeText = nullptr;
    QPushButton *deleteButton = nullptr;
    QStackedWidget *stack = nullptr;
    QLabel *statusText = nullptr;
    QProgressBar *bar = nullptr;
    QLabel *endText = nullptr;
};
