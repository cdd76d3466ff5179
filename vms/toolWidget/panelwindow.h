#pragma once
// Frameless pop-ups draw a rounded panel with a shadow on a clear window. That needs a compositor:
// without one (a bare window manager) the clear parts of the window show black. There the window
// is cut to its panel instead, square and opaque, and the shadow is left out.

#include <QStringList>

class QWidget;

namespace velkor {

// True when the display composites windows: any platform but X11, or an X11 screen whose
// compositing-manager selection has an owner.
bool compositorRunning();
// Tests choose the answer: 0 none, 1 running, -1 ask the display again.
void setCompositorRunningForTests(int running);

// Makes `window` a clear window around `panel` (a descendant) when a compositor runs; otherwise
// keeps the window opaque, masks it to the panel's rectangle, squares the panel's corners (and
// those of the inner widgets named in `roundedInside`, where the panel's pages draw the rounded
// background) and turns its shadow off. Call it in the constructor, before the window is shown.
void setPanelWindow(QWidget *window, QWidget *panel, const QStringList &roundedInside = {});

} // namespace velkor
