#pragma once
// The cloud alarm and detection event panel. Held here with its final name and the calls the
// grids make until the events page is built: it lists nothing yet, but keeps the camera it is
// bound to, the place and size the user gave it, and reports its own closing.
#include <QPoint>
#include <QSize>
#include <QWidget>

class QVPlayer;
struct QVDevice;

class pbDetectPage : public QWidget
{
    Q_OBJECT
public:
    explicit pbDetectPage(QWidget *parent = nullptr);

    // True: the live grid's panel; false: the playback tree's.
    void setIsWhichTree(bool live) { m_live = live; }
    bool isWhichTree() const { return m_live; }

    // Binds the panel to a camera; another device than the bound one starts a new list.
    void setCurPreQvPlayer(QVPlayer *player, QVDevice *device, bool live);
    QVPlayer *curPlayer() const { return m_player; }
    QVDevice *curDevice() const { return m_device; }

    // Where the user dragged it and how large the user made it; zero until then.
    QPoint rememberedPos() const { return m_userPos; }
    QSize rememberedSize() const { return m_userSize; }
    void rememberPos(QPoint pos) { m_userPos = pos; }
    void rememberSize(QSize size) { m_userSize = size; }

public slots:
    // A tile let this device go: the panel forgets it.
    void toCloseAlarmCurLab(QVDevice *device);

signals:
    void pbDetectPageClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_live = false;
    QVPlayer *m_player = nullptr;
    QVDevice *m_device = nullptr;
    QPoint m_userPos;
    QSize m_userSize{0, 0};
};
