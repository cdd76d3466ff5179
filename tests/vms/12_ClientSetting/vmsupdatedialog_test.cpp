// The update dialog against the demo cloud's published package: download to 100 % and Install,
// the digest check, the failure and cancel path, forced and optional offers, the package folder.
#include "update_fixture.h"

#include "12_ClientSetting/updateoffer.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "config/leftoverparts.h"
#include "qvemu_control.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using velkor::test::UpdateTest;

// Takes the desktop's "open" of local files instead of a file manager.
class OpenRecorder : public QObject
{
    Q_OBJECT
public:
    // The addresses handed to open, in the order they arrived.
    QList<QUrl> opened;
public slots:
    // The slot is found by the name "open" given to QDesktopServices::setUrlHandler, so the name
    // and signature must stay as they are.
    void open(const QUrl &url) { opened << url; }
};

// Helpers that ask the emulated cloud for its offer, put that offer into the single update dialog,
// and read the emulator's journal.
class UpdateDialogTest : public UpdateTest
{
protected:
    // The package address as the cloud publishes it, and its digest.
    struct Published
    {
        QString url, version, sha256;
    };
    // Sends the version query with a fixed client identifier and parses the answer with
    // parseOffer. It then runs the event loop until the callback has filled p. On timeout the
    // expectation fails and an empty Published is returned.
    Published ask()
    {
        Published p;
        bool done = false;
        getQVHttpReqInterface()->getSoftWareUpgradeVersion("vms-velkor_mac-39-2.0.8.20260105",
                                                           [&](int, const std::string &text) {
                                                               const auto offer = velkor::update::parseOffer(
                                                                   QByteArray::fromStdString(text));
                                                               p = {offer.upgradeUrl, offer.versionId, offer.sha256};
                                                               done = true;
                                                           });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return p;
    }
    // Sets up the one shared dialog in this order: description, forced flag, then address, version
    // and digest. setUpgradeUrl also empties the package folder and sets packagePath, as the
    // folder test below shows.
    VmsUpdateDialog *offer(const Published &p, bool forced)
    {
        VmsUpdateDialog *d = VmsUpdateDialog::GetInstance();
        d->setDesText("news");
        d->setForceUpgrade(forced);
        d->setUpgradeUrl(p.url, p.version, p.sha256);
        d->show();
        return d;
    }
    // True once the emulator has logged " answer " followed by name, which means it has finished
    // that call.
    static bool answered(const std::string &name)
    {
        for (const std::string &line : qvemu::control().journal())
            if (line.find(" answer " + name) != std::string::npos)
                return true;
        return false;
    }
    // Counts journal lines containing needle. The tests compare a count taken before an action
    // with one taken after it.
    static int journalCount(const std::string &needle)
    {
        int n = 0;
        for (const std::string &line : qvemu::control().journal())
            n += line.find(needle) != std::string::npos;
        return n;
    }
    // Install counts as offered only when the progress window's install button is shown.
    static bool installOffered(VmsUpdateDialog *d) { return d->progressDialog()->installButton()->isVisible(); }
};

TEST_F(UpdateDialogTest, DownloadRunsToOneHundredAndOffersInstall)
{
    // The empty change keeps the fixture's defaults: a 300000-byte package sent unpaced.
    loadUpdate([](QJsonObject &) {});
    const Published p = ask();
    ASSERT_TRUE(p.url.startsWith("http://127.0.0.1:")) << p.url.toStdString();
    VmsUpdateDialog *d = offer(p, false);
    QSignalSpy progress(d, &VmsUpdateDialog::vmsUpdateDownloadReceived);
    d->upgradeButton()->click();
    EXPECT_TRUE(d->isDownloading());
    EXPECT_TRUE(d->progressDialog()->isVisible());
    // The test waits for the install button rather than for progress 100, because reaching 100
    // alone does not offer install.
    ASSERT_TRUE(waitFor([&] { return installOffered(d); }));
    EXPECT_FALSE(d->isDownloading());
    EXPECT_EQ(d->progressDialog()->progressBar()->value(), 100);
    EXPECT_EQ(d->progressDialog()->statusLabel()->text(), QString::fromUtf8("可以开始安装了"));
    EXPECT_GE(progress.count(), 1);
    // The package is stored as UserData/VMS_UPGRADE/<version>.pkg under the current directory. Its
    // digest must equal the published one, and no partial file may remain.
    EXPECT_EQ(d->packagePath(), QDir::currentPath() + "/UserData/VMS_UPGRADE/" + p.version + ".pkg");
    EXPECT_EQ(velkor::update::fileSha256(d->packagePath()), p.sha256);
    EXPECT_FALSE(QFile::exists(velkor::partialPath(d->packagePath())));
}

TEST_F(UpdateDialogTest, InstallShowsThePackageFolderNeverRunsThePackageAndEndsTheClient)
{
    loadUpdate([](QJsonObject &) {});
    VmsUpdateDialog *d = offer(ask(), false);
    d->upgradeButton()->click();
    ASSERT_TRUE(waitFor([&] { return installOffered(d); }));
    OpenRecorder recorder;
    // file addresses go to the recorder instead of a file manager. The handler is removed right
    // after the click so it does not outlive this test.
    QDesktopServices::setUrlHandler("file", &recorder, "open");
    QSignalSpy quit(getIotUser(), &IOTLogin::closeVelkorVms);
    d->progressDialog()->installButton()->click();
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0], QUrl::fromLocalFile(VmsUpdateDialog::packageFolder()));
    // Install does not end the client at once. closeVelkorVms arrives later, within the 30-second
    // wait.
    EXPECT_EQ(quit.count(), 0) << "the client ends a second later";
    EXPECT_TRUE(quit.wait(30000));
}

TEST_F(UpdateDialogTest, APackageThatDoesNotMatchItsDigestIsNeverOffered)
{
    // Publishes an all-zero digest, so the downloaded package cannot match it.
    loadUpdate([](QJsonObject &u) { u["packageSha256"] = QString(64, '0'); });
    VmsUpdateDialog *d = offer(ask(), false);
    d->upgradeButton()->click();
    ASSERT_TRUE(waitFor([&] { return !d->isDownloading(); }));
    EXPECT_FALSE(installOffered(d));
    EXPECT_NE(d->progressDialog()->progressBar()->value(), 100);
    EXPECT_EQ(d->progressDialog()->statusLabel()->text(), QString::fromUtf8("安装包校验失败，请重新下载"));
    // A package that fails the check is deleted, not kept for a later install.
    EXPECT_FALSE(QFile::exists(d->packagePath()));
    // Install cannot be reached some other way either.
    QSignalSpy quit(getIotUser(), &IOTLogin::closeVelkorVms);
    // Calling the install step directly must not end the client either. 1200 ms is longer than the
    // delay after which a real install emits the quit.
    d->openExeFile();
    QTest::qWait(1200);
    EXPECT_EQ(quit.count(), 0);
}

TEST_F(UpdateDialogTest, AnOfferWithoutADigestIsRefusedBeforeTheDownload)
{
    loadUpdate([](QJsonObject &) {});
    // An empty digest, one too short, and one 64 characters long but not hex are all refused.
    for (const QString &digest : {QString(), QString("abc"), QString(64, 'z')}) {
        Published p = ask();
        p.sha256 = digest;
        // The download calls are counted before the click so any new fetch can be detected after
        // waitIdle.
        const int downloads = journalCount(" call asyncDownloadFile");
        VmsUpdateDialog *d = offer(p, false);
        d->upgradeButton()->click();
        EXPECT_FALSE(d->isDownloading());
        EXPECT_TRUE(d->progressDialog()->isVisible());
        EXPECT_FALSE(installOffered(d));
        EXPECT_EQ(d->progressDialog()->statusLabel()->text(),
                  QString::fromUtf8("此版本未发布安装包校验值，无法安全安装"));
        // Lets the emulator finish its pending work, so a late download call would show up in the
        // journal.
        qvemu::control().waitIdle();
        EXPECT_EQ(journalCount(" call asyncDownloadFile"), downloads) << "nothing fetched";
        EXPECT_FALSE(QFile::exists(d->packagePath()));
        // Hidden so the next round starts with the progress window closed.
        d->progressDialog()->hide();
    }
}

TEST_F(UpdateDialogTest, ProgressAtOneHundredWaitsForTheCheck)
{
    VmsUpdateDialog *d = VmsUpdateDialog::GetInstance();
    // Feeding 100 directly does not offer install, since only a passed digest check does. Later
    // values still move the bar, here back to 50.
    d->vmsUpdateDownloadReceivedVoid(100);
    EXPECT_FALSE(installOffered(d));
    d->vmsUpdateDownloadReceivedVoid(50);
    EXPECT_EQ(d->progressDialog()->progressBar()->value(), 50);
}

TEST_F(UpdateDialogTest, AFailedDownloadIsReportedAndCancelledAndCanBeRetried)
{
    loadUpdate([](QJsonObject &) {});
    Published p = ask();
    // Appending "-missing" to the address makes the emulator fail the download.
    p.url += "-missing";
    VmsUpdateDialog *d = offer(p, false);
    d->upgradeButton()->click();
    ASSERT_TRUE(waitFor([&] { return !messages(d).isEmpty(); }));
    CustomMessageDialog *message = messages(d).last();
    EXPECT_EQ(message->messageLabel()->text(), QString::fromUtf8("下载失败"));
    EXPECT_FALSE(d->isDownloading());
    // Confirming the failure message stops the transfer with exactly one cancelDownloadFile call.
    // It hides the progress window and leaves the offer open for another try.
    message->confirmButton()->click();
    EXPECT_FALSE(d->progressDialog()->isVisible());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(calls("cancelDownloadFile").size(), 1u);
    d->upgradeButton()->click();
    // The retry starts a second download, which fails the same way and shows a new message.
    EXPECT_EQ(calls("asyncDownloadFile").size(), 2u);
    EXPECT_TRUE(waitFor([&] { return !messages(d).isEmpty(); }));
}

TEST_F(UpdateDialogTest, DuringADownloadUpgradeAndLaterDoNothingAndCloseIsRefused)
{
    // A 400000-byte package at 100 KBps takes about four seconds, so the download is still running
    // during the clicks below.
    loadUpdate([](QJsonObject &u) {
        u["packageBytes"] = 400000;
        u["packageKBps"] = 100;
    });
    // The postponed version is the configuration's, which outlives a test: one of its own shows
    // that Later kept it.
    ConfigInfo::GetInstance()->setConfigIsDelayUpgrade("1.0.0.1");
    VmsUpdateDialog *d = offer(ask(), false);
    d->upgradeButton()->click();
    // A second click while downloading starts no second transfer.
    d->upgradeButton()->click();
    EXPECT_EQ(calls("asyncDownloadFile").size(), 1u);
    d->cancelButton()->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(ConfigInfo::GetInstance()->getConfigIsDelayUpgrade(), "1.0.0.1");
    d->close();
    EXPECT_TRUE(d->isVisible());
    // The progress window's Cancel only hides it; the transfer goes on and the package arrives.
    d->progressDialog()->installCancel();
    EXPECT_FALSE(d->progressDialog()->isVisible());
    EXPECT_TRUE(d->isDownloading());
    // After the stop the package must not arrive, even though the emulator still answers the call.
    d->updateCancelVoid(); // what the failure message's confirmation does: stop it
    EXPECT_FALSE(d->isDownloading());
    ASSERT_TRUE(waitFor([&] { return answered("asyncDownloadFile"); }));
    EXPECT_FALSE(QFile::exists(velkor::partialPath(d->packagePath())));
    EXPECT_FALSE(QFile::exists(d->packagePath()));
    // The short wait lets the stopped transfer's completion be processed before checking that no
    // message appeared.
    QTest::qWait(50);
    EXPECT_TRUE(messages(d).isEmpty()) << "the stopped transfer's completion is not a failure to report";
}

TEST_F(UpdateDialogTest, LaterPostponesAnOptionalOfferAndCloseEndsAForcedOne)
{
    loadUpdate([](QJsonObject &) {});
    const Published p = ask();
    VmsUpdateDialog *d = offer(p, false);
    // An optional offer labels its cancel button with this text and a forced one with the text
    // checked below. On an optional offer, Later hides the dialog and stores the offered version
    // as postponed.
    EXPECT_EQ(d->cancelButton()->text(), "以后再说");
    d->cancelButton()->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(ConfigInfo::GetInstance()->getConfigIsDelayUpgrade(), p.version);

    d = offer(p, true);
    EXPECT_EQ(d->cancelButton()->text(), "关闭");
    d->close();
    EXPECT_TRUE(d->isVisible()) << "a forced offer cannot be closed away";
    // Cancelling a forced offer emits updateForceUpgradeCancel exactly once, even mid-download,
    // and hides the dialog. The download then stops.
    QSignalSpy ended(d, &VmsUpdateDialog::updateForceUpgradeCancel);
    d->upgradeButton()->click();
    d->cancelButton()->click(); // also while downloading
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(d->isVisible());
    ASSERT_TRUE(waitFor([&] { return !d->isDownloading(); }));

    d = offer(p, false);
    d->close();
    EXPECT_FALSE(d->isVisible()) << "an optional offer closes";
}

TEST_F(UpdateDialogTest, ANewOfferEmptiesThePackageFolderButKeepsItsSubFolders)
{
    // packageFolder ends with a separator, because file names are appended to it directly.
    const QString folder = VmsUpdateDialog::packageFolder();
    ASSERT_TRUE(QDir().mkpath(folder + "keep"));
    writeFile("UserData/VMS_UPGRADE/old.pkg", "old");
    writeFile("UserData/VMS_UPGRADE/keep/inside.txt", "x");
    VmsUpdateDialog *d = VmsUpdateDialog::GetInstance();
    // With no address nothing in the folder is removed and no package path is set.
    d->setUpgradeUrl(QString(), "2.0.9");
    EXPECT_TRUE(QFile::exists(folder + "old.pkg")) << "no address: nothing touched";
    EXPECT_TRUE(d->packagePath().isEmpty());
    // With an address, files directly in the folder are removed, sub folders and their contents
    // are kept, and the path becomes <version>.pkg.
    d->setUpgradeUrl("https://cdn.example.com/p.pkg", "2.0.9");
    EXPECT_FALSE(QFile::exists(folder + "old.pkg"));
    EXPECT_TRUE(QFile::exists(folder + "keep/inside.txt"));
    EXPECT_EQ(d->packagePath(), folder + "2.0.9.pkg");
}

TEST_F(UpdateDialogTest, AVersionIdThatIsNoFileNameGetsNoPackage)
{
    writeFile("x", "outside");
    VmsUpdateDialog *d = VmsUpdateDialog::GetInstance();
    // "../x" is no plain file name, so no package path is set. Upgrade then starts no download and
    // shows the failure message, and the file x keeps its content.
    d->setUpgradeUrl("https://cdn.example.com/p.pkg", "../x");
    EXPECT_TRUE(d->packagePath().isEmpty());
    d->show();
    d->upgradeButton()->click();
    EXPECT_FALSE(d->isDownloading());
    EXPECT_TRUE(calls("asyncDownloadFile").empty());
    ASSERT_EQ(messages(d).size(), 1);
    EXPECT_EQ(messages(d).last()->messageLabel()->text(), QString::fromUtf8("下载失败"));
    EXPECT_EQ(readFile("x"), "outside");
}

} // namespace

#include "vmsupdatedialog_test.moc"
