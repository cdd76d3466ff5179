// The main road with the demo account: rows of the live device tree double-clicked into the
// selected tile, as the grid routes them. Plays a camera, shows the lock of the camera with an
// access password, paints a wrong password, plays after the right one, puts a battery camera to
// sleep and wakes it. With VELKOR_TILE_SCREENSHOTS set to a folder, each state is saved there
// as a picture (the floating overlays drawn in at their places).
#include "../13_LoginPage/demo_account.h"
#include "../13_LoginPage/session_fixture.h"
#include "../../platform/cloud_test_util.h"

#include "01_DeviceTree/cloudrowlist.h"
#include "01_DeviceTree/devicetree.h"
#include "01_DeviceTree/iotitem.h"
#include "05_VideoWindow/dormancybox.h"
#include "05_VideoWindow/videolable.h"
#include "13_LoginPage/authlogin.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "QvplayerImage.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace velkor::test;
using cloudtest::waitFor;

namespace {

class TileDemoTest : public SessionTest
{
protected:
    // The window with the overlays that float over it drawn in.
    static void shoot(QWidget *window, const char *name)
    {
        QApplication::processEvents();
        QImage image = window->grab().toImage();
        QPainter painter(&image);
        const QPoint origin = window->mapToGlobal(QPoint(0, 0));
        for (QWidget *w : QApplication::topLevelWidgets()) {
            QWidget *up = w->parentWidget();
            while (up && up != window)
                up = up->parentWidget();
            if (w == window || !w->isVisible() || !up)
                continue;
            painter.drawPixmap(w->pos() - origin, w->grab());
        }
        painter.end();
        EXPECT_FALSE(image.isNull());
        const QByteArray folder = qgetenv("VELKOR_TILE_SCREENSHOTS");
        if (!folder.isEmpty()) {
            EXPECT_TRUE(image.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png")));
        }
    }

    IotItem *row(const DeviceTree &tree, const char *sn)
    {
        for (IotItem *r : tree.rows()->cameraRows()) {
            const auto *rec = reinterpret_cast<const QVDevice *>(static_cast<quintptr>(r->GetCameraId()));
            if (std::strcmp(rec->snNum, sn) == 0)
                return r;
        }
        return nullptr;
    }

    static bool playing(VideoLable *tile)
    {
        return (tile->getPaintMode() == 0 || tile->getPaintMode() == 1) && tile->getMainImage()->isVisible()
            && !tile->getMainImage()->currentImage().isNull();
    }
};

} // namespace

TEST_F(TileDemoTest, DemoAccountFromTheTreeToTheTiles)
{
    QVHttpReq *http = getQVHttpReqInterface();
    IOTLogin *session = getIotUser();
    VideoLable::selectIndex = 0;
    ASSERT_NO_FATAL_FAILURE(velkor::test::signInDemoAccount(http));
    velkor::test::useDemoLocalAccount();

    QWidget window;
    window.setStyleSheet("QWidget#grid { background: #15181D; }");
    auto *layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tree = new DeviceTree(&window);
    layout->addWidget(tree);
    auto *grid = new QWidget(&window);
    grid->setObjectName("grid");
    grid->setAttribute(Qt::WA_StyledBackground);
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(0);
    VideoLable *tiles[4];
    for (unsigned i = 0; i < 4; ++i) {
        tiles[i] = new VideoLable(grid);
        tiles[i]->setChNo(i);
        tiles[i]->setScreenIndex(i);
        tiles[i]->setSingleScreen(false);
        QObject::connect(session, &IOTLogin::qvplayerLiveLoginFail, tiles[i], &VideoLable::videoQvplayerLiveLoginFail);
        cells->addWidget(tiles[i], int(i / 2), int(i % 2));
    }
    layout->addWidget(grid, 1);
    // What the grid does with the tree's play requests: the selected tile takes them.
    QObject::connect(tree, &DeviceTree::iot_item_clicked, &window,
                     [](unsigned long long id, int channel, QString serial) {
                         VideoLable::tileByChIndex(VideoLable::selectIndex)->iotClickedPlay(id, channel, serial);
                     });
    window.setGeometry(40, 30, 338 + 2 * 480, 2 * 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    emit session->getIotDeviceListSuccess();
    velkor::test::reportDemoStatuses(http);
    settle();
    emit session->qvDeviceStatusChange();
    settle();
    // The battery camera sleeps plainly here, so its box counts.
    for (device_num_info_t &saved : *ConfigInfo::GetInstance()->getDeviceNumVec())
        if (saved.serial() == "EMUBAT0001")
            saved.fourthGen = 0;

    // A camera row double-clicked: the selected tile plays its moving picture.
    QTest::mouseDClick(row(*tree, "EMUPTZ0001"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return playing(tiles[0]); }, 30000));

    // The camera with an access password shows the lock.
    QTest::mouseClick(tiles[1], Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    ASSERT_EQ(VideoLable::selectIndex, 1u);
    QTest::mouseDClick(row(*tree, "EMUPWD0001"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return tiles[1]->getQVPlayer()->mdevice.needAuth == 1; }, 30000));
    settle();
    tiles[1]->grab();
    EXPECT_EQ(tiles[1]->paintedText(), QString::fromUtf8("视频已加密"));
    EXPECT_TRUE(tiles[1]->getLockIcon()->isVisible());
    shoot(&window, "tile-locked");

    // A wrong password.
    authLogin *prompt = getAuthLogin();
    QTest::mouseClick(tiles[1], Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    ASSERT_TRUE(prompt->isVisible());
    prompt->passwordInput()->setText("0000");
    prompt->okButton()->click();
    ASSERT_TRUE(waitFor([&] { return tiles[1]->getLoginErrorCode() == -18; }, 30000));
    settle();
    tiles[1]->grab();
    EXPECT_EQ(tiles[1]->paintedText(), QString::fromUtf8("视频已加密"));
    shoot(&window, "tile-wrong-password");

    // The right one plays.
    QTest::mouseClick(tiles[1], Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    ASSERT_TRUE(prompt->isVisible());
    prompt->passwordInput()->setText("1111");
    prompt->okButton()->click();
    ASSERT_TRUE(waitFor([&] { return playing(tiles[1]); }, 30000));
    shoot(&window, "tile-playing");

    // The battery camera: plays, then sleeps after its (shortened) idle time.
    tiles[2]->getInactivityTimer()->setInterval(400);
    tiles[2]->getSleepTimer()->setInterval(400);
    QTest::mouseClick(tiles[2], Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    QTest::mouseDClick(row(*tree, "EMUBAT0001"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return playing(tiles[2]); }, 30000));
    ASSERT_TRUE(waitFor([&] { return tiles[2]->getFourthGenerationCamera() != nullptr; }, 30000));
    DormancyBox *box = tiles[2]->getDormancyBox();
    ASSERT_TRUE(waitFor([box] { return box->dormancySeconds >= 3; }, 30000));
    EXPECT_EQ(box->shownText(), DormancyBox::timeText(box->dormancySeconds));
    EXPECT_TRUE(tiles[2]->getDormancyBox()->isVisible());
    shoot(&window, "tile-sleeping");

    // The wake button brings it back.
    tiles[2]->getDormancyBox()->findChild<QPushButton *>()->click();
    ASSERT_TRUE(waitFor([&] { return playing(tiles[2]); }, 30000));
    EXPECT_EQ(tiles[2]->getFourthGenerationCamera(), nullptr);
    shoot(&window, "tile-awake");
    EXPECT_TRUE(playing(tiles[0]));
}
