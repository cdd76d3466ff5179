#pragma once
// Where a box opened for another window must stand: over that window's centre, and inside the
// screen's available area, moved in from an edge only as far as it has to be.
#include "toolWidget/custom_message_dialog/custommessagedialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace velkor::test {

inline std::string rectText(const QRect &r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
           + std::to_string(r.height());
}

// Centres for the asking window: the screen's middle, near its corners (the window then reaches
// past the screen) and near its right edge.
inline std::vector<QPoint> askerCentres()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {area.center(), area.topLeft() + QPoint(60, 40), area.bottomRight() - QPoint(60, 40),
            QPoint(area.right() - 30, area.center().y() + 50)};
}

inline void moveCentreTo(QWidget *window, QPoint centre)
{
    window->move(centre - window->rect().center());
}

// The message box that is open now; null when none or more than one is.
inline CustomMessageDialog *openMessageBox()
{
    CustomMessageDialog *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<CustomMessageDialog *>(w);
        if (!box || !box->isVisible())
            continue;
        if (found)
            return nullptr;
        found = box;
    }
    return found;
}

// On each axis the box's centre is the asker's, or, where that would put the box past the
// screen's edge, the box lies against that edge.
inline void expectPlacedOver(const QWidget *box, const QWidget *asker)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect b = box->frameGeometry();
    const QPoint want = asker->frameGeometry().center();
    const std::string where = "box " + rectText(b) + ", asker " + rectText(asker->frameGeometry());
    EXPECT_TRUE(area.contains(b)) << where;
    auto axis = [&where](const char *name, int centre, int wanted, int low, int high, int boxLow, int boxHigh) {
        if (std::abs(centre - wanted) <= 2)
            return;
        if (wanted < centre)
            EXPECT_EQ(boxLow, low) << name << ": off centre without an edge, " << where;
        else
            EXPECT_EQ(boxHigh, high) << name << ": off centre without an edge, " << where;
    };
    axis("x", b.center().x(), want.x(), area.left(), area.right(), b.left(), b.right());
    axis("y", b.center().y(), want.y(), area.top(), area.bottom(), b.top(), b.bottom());
}

// Closes the box and waits (bounded) until it has deleted itself.
inline void closeAndWait(CustomMessageDialog *box)
{
    QPointer<CustomMessageDialog> gone(box);
    box->close();
    EXPECT_TRUE(QTest::qWaitFor([&gone] { return gone.isNull(); }, 30000));
}

} // namespace velkor::test
