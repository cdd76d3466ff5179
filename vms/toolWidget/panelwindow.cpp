/*
 * Decides whether a pop-up may keep its clear, shadowed look. compositorRunning() answers from the
 * test override, from the platform name or, on X11, from a one-off query of the
 * compositing-manager selection. setPanelWindow() acts on that answer and, when there is no
 * compositor, leaves a PanelMask behind that cuts the window again whenever the panel or the
 * window moves, resizes, shows or lays out again.
 */
#include "panelwindow.h"

#include <QByteArray>
#include <QEvent>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

namespace velkor {

namespace {

// A function-local static, so the override is initialised on first call; -1 means ask the display.
int &testAnswer()
{
    static int answer = -1;
    return answer;
}

// Whether a compositing manager owns the screen's "_NET_WM_CM_Sn" selection.
bool x11CompositorRunning()
{
    int screen = 0;
    // A connection of its own to the default display, closed on every path; screen receives the
    // default screen number, so screen 0 asks about "_NET_WM_CM_S0".
    xcb_connection_t *c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return true; // nothing to ask: keep the designed look
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    bool running = false;
    xcb_intern_atom_reply_t *atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    if (atom) {
        xcb_get_selection_owner_reply_t *owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr);
        running = owner && owner->owner != XCB_NONE;
        std::free(owner);
        std::free(atom);
    }
    xcb_disconnect(c);
    return running;
}

// Keeps the window's mask on its panel while the panel moves or changes size.
class PanelMask : public QObject
{
public:
    // Parented to the panel, so it is deleted with the panel; watching the window as well catches
    // the window's own resizes and its first show.
    PanelMask(QWidget *window, QWidget *panel)
        : QObject(panel)
        , m_window(window)
        , m_panel(panel)
    {
        panel->installEventFilter(this);
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::LayoutRequest:
            apply();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

    void apply()
    {
        if (!m_window || !m_panel)
            return;
        const QRect rect(m_panel->mapTo(m_window, QPoint(0, 0)), m_panel->size());
        // Checked first so that an unchanged rectangle is not set again on every event; a 300x200
        // panel at (10, 10) in the window gives the mask QRect(10, 10, 300, 200).
        if (m_window->mask() != QRegion(rect))
            m_window->setMask(rect);
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_panel;
};

} // namespace

bool compositorRunning()
{
    // A non-negative override wins, and only 1 reads as running.
    if (testAnswer() >= 0)
        return testAnswer() == 1;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    return x11CompositorRunning();
}

void setCompositorRunningForTests(int running)
{
    testAnswer() = running;
}

void setPanelWindow(QWidget *window, QWidget *panel, const QStringList &roundedInside)
{
    if (!window || !panel)
        return;
    if (compositorRunning()) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        return;
    }
    window->setAttribute(Qt::WA_TranslucentBackground, false);
    if (QGraphicsEffect *shadow = panel->graphicsEffect())
        shadow->setEnabled(false);
    QStringList square = roundedInside;
    if (!panel->objectName().isEmpty())
        square.prepend(panel->objectName());
    if (!square.isEmpty())
        panel->setStyleSheet(panel->styleSheet()
                             + QStringLiteral("\n#%1{border-radius:0px;border-top-left-radius:0px;border-top-right-radius:0px;"
                                            "border-bottom-left-radius:0px;border-bottom-right-radius:0px;}").arg(square.join(QStringLiteral(", #"))));
    (new PanelMask(window, panel))->apply();
}

} // namespace velkor
