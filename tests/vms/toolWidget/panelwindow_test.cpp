// Rounded pop-ups with and without a compositor: with one they keep their clear window and
// shadow; without one (a bare window manager) the window is cut to its panel, square and opaque,
// so nothing of it shows black.
#include "toolWidget/applicationtraycontroller.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/custom_tip/customtip.h"
#include "toolWidget/panelwindow.h"

#include "home_test.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Both tests force the compositor state with 0 or 1. TearDown passes -1 before the base TearDown
// so that the forced state does not reach later tests.
class PanelWindowTest : public velkor::test::HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
    }
    void TearDown() override
    {
        velkor::setCompositorRunningForTests(-1);
        HomeTest::TearDown();
    }
};

// One popup under test. what labels the failure trace, make builds a new top-level window on each
// call, and panel is the object name of the child the window is cut to when there is no
// compositor.
struct Popup
{
    const char *what;
    std::function<QWidget *()> make;
    const char *panel;
};

const Popup kPopups[] = {
    {"message", [] {
         auto *d = new CustomMessageDialog;
         d->setDialogKind(CUS_MESSAGE_LATEST_VERSION);
         return static_cast<QWidget *>(d);
     }, "CustomMessageDialog_top_widget"},
    {"close choice", [] { return static_cast<QWidget *>(new ApplicationTrayController); }, "totalWidget"},
    {"download tip", [] {
         auto *t = new CustomTip;
         t->setText("Download", "The clip is saved.");
         return static_cast<QWidget *>(t);
     }, "CustomTip_widget"},
};

TEST_F(PanelWindowTest, WithoutACompositorPopupsAreCutToASquareOpaquePanel)
{
    velkor::setCompositorRunningForTests(0);
    for (const Popup &p : kPopups) {
        SCOPED_TRACE(p.what);
        // The window is owned here and deleted at the end of each pass, so every popup is built
        // fresh under the forced compositor state.
        std::unique_ptr<QWidget> window(p.make());
        auto *panel = window->findChild<QWidget *>(p.panel);
        ASSERT_TRUE(panel);
        EXPECT_FALSE(window->testAttribute(Qt::WA_TranslucentBackground));
        ASSERT_TRUE(panel->graphicsEffect());
        EXPECT_FALSE(panel->graphicsEffect()->isEnabled()) << "no shadow";
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A short wait after exposure lets queued events run before the mask and pixels are read.
        QTest::qWait(10);
        // The panel's rectangle in window coordinates is its origin mapped into the window plus
        // its own size. The mask must equal exactly this region.
        const QRect inWindow(panel->mapTo(window.get(), QPoint(0, 0)), panel->size());
        EXPECT_EQ(window->mask(), QRegion(inWindow)) << "only the panel is left of the window";
        // Square corners: the panel's own colour reaches its corner pixels.
        const QImage image = panel->grab().toImage();
        // The reference colour comes from the middle of the top edge, two pixels down. Any
        // rounding or transparency at a corner would make that corner's pixel differ from it.
        const QColor inside = image.pixelColor(image.width() / 2, 2);
        for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, 0), QPoint(0, image.height() - 1),
                                    QPoint(image.width() - 1, image.height() - 1)})
            EXPECT_EQ(image.pixelColor(corner), inside) << corner.x() << "," << corner.y();
        window->close();
    }
}

TEST_F(PanelWindowTest, WithACompositorPopupsKeepTheirClearWindowAndShadow)
{
    velkor::setCompositorRunningForTests(1);
    for (const Popup &p : kPopups) {
        SCOPED_TRACE(p.what);
        std::unique_ptr<QWidget> window(p.make());
        auto *panel = window->findChild<QWidget *>(p.panel);
        ASSERT_TRUE(panel);
        EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
        ASSERT_TRUE(panel->graphicsEffect());
        EXPECT_TRUE(panel->graphicsEffect()->isEnabled());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // An empty mask means the whole translucent window stays visible, shadow included.
        EXPECT_TRUE(window->mask().isEmpty());
        window->close();
    }
}

} // namespace
