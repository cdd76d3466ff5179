#pragma once
// The watch-position dialog of a camera with a motorised lens: on or off, the preset to return to
// and the waiting time. It reads the camera's setting from the data-point cache and hands the new
// setting to the tile as JSON text; it sends nothing itself.
#include <QWidget>

#include "13_LoginPage/presetcache.h"

class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStandardItemModel;
class QVPlayer;
class SlideButton;

class WatchTowerPosition : public QWidget
{
    Q_OBJECT
public:
    explicit WatchTowerPosition(QWidget *parent = nullptr);
    ~WatchTowerPosition() override;

    void initLabels();
    void initComboBox();
    void setQVPlayer(QVPlayer *player);
    // The stored setting {"v_id", "enable", "preset_no", "time"}; -1 for what it lacks.
    struct Setting
    {
        int vId = -1, enable = -1, presetNo = -1, time = -1;
    };
    static Setting parseSetting(const QByteArray &settingJson);
    // The camera's points and its stored setting, as setQVPlayer reads them.
    void showSetting(const QList<presetPointInfo> *presets, const QByteArray &settingJson, bool waitTimeSupported);

    SlideButton *slider() const { return m_slider; }
    QComboBox *waitTimeCombo() const { return m_waitTime; }
    QComboBox *presetCombo() const { return m_preset; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *closeButton() const { return m_close; }

signals:
    // NUL-terminated compact JSON; valid only while the signal is delivered (direct connection).
    void sendSetWatchTowerPositionSignal(char *str);

public slots:
    void sendSetWatchTowerPositionVoid();

private:
    void buildForm();
    void updateConfirm();

    QVPlayer *m_player = nullptr;
    const QList<presetPointInfo> *m_presets = nullptr;
    int m_vId = -1;
    int m_enable = -1;
    int m_presetNo = -1;
    int m_time = -1;

    QLabel *m_title = nullptr;
    QLabel *m_captions[3] = {};
    QPushButton *m_close = nullptr;
    SlideButton *m_slider = nullptr;
    QComboBox *m_waitTime = nullptr;
    QComboBox *m_preset = nullptr;
    QListView *m_waitTimeView = nullptr;
    QListView *m_presetView = nullptr;
    QStandardItemModel *m_waitTimeModel = nullptr;
    QStandardItemModel *m_presetModel = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_ok = nullptr;
};
