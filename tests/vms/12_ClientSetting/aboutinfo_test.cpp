// The about page: the version text, one query at a time, what each answer leads to (offer,
// up to date, failure notice), a postponed version offered again, and the licence viewer.
#include "update_fixture.h"

#include "12_ClientSetting/aboutinfo.h"
#include "config/configinfo.h"
#include "mainvms_session.h"

#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using velkor::test::UpdateTest;

class AboutTest : public UpdateTest
{
protected:
    // The session calls are reset before the base teardown, so a stub that captures this cannot
    // reach a later test.
    void TearDown() override
    {
        velkor::resetSessionCalls();
        UpdateTest::TearDown();
    }
    // Queries go to a stand-in that keeps the callback; the test answers them.
    void stubQueries()
    {
        // The stub never answers. Each query stays outstanding until the test calls its stored
        // callback, which is how the busy state can be observed.
        velkor::sessionCalls().vmsSoftWareUpdate = [this](const char *identity, ResultCodeStrCallBack cb) {
            identities << QString::fromUtf8(identity);
            pending.push_back(std::move(cb));
        };
    }
    QStringList identities;
    std::vector<ResultCodeStrCallBack> pending;
};

TEST_F(AboutTest, ShowsTheVersionAndSendsOneQueryAtATime)
{
    stubQueries();
    AboutInfo page;
    EXPECT_EQ(page.versionLabel()->text(), "v2.0.8");
    page.updateButton()->click();
    // The second click comes while the first query is still pending, so it must not add another.
    page.updateButton()->click();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(identities.value(0), "vms-velkor_mac-39-2.0.8.20260105");
    EXPECT_TRUE(page.isBusy());
    // Same version as shown and an empty upgradeUrl: the query ends without an offer, which clears
    // the busy state.
    pending[0](1001, R"({"result":{"versionId":"2.0.8","upgradeUrl":""}})");
    EXPECT_FALSE(page.isBusy());
    page.updateButton()->click();
    EXPECT_EQ(pending.size(), 2u);
}

TEST_F(AboutTest, EachAnswerLeadsToOfferLatestOrFailure)
{
    // Each row gives the result code, the answer text, the notice text expected (or null) and
    // whether the offered update must be forced.
    const struct
    {
        int code;
        const char *answer;
        const char *notice; // null: the update dialog is offered
        bool forced;
    } cases[] = {
        {1001, R"({"result":{"versionId":"2.0.9","upgradeUrl":"https://cdn.example.com/p","upgradeRequire":"Y"}})",
         nullptr, true},
        {1001, R"({"result":{"versionId":"2.0.9","upgradeUrl":"https://cdn.example.com/p","upgradeRequire":"y"}})",
         nullptr, false},
        {1001, R"({"result":{"versionId":"2.0.9","upgradeUrl":"https://cdn.example.com/p","upgradeRequire":"N"}})",
         nullptr, false},
        {1001, R"({"result":{"versionId":"2.0.9","upgradeUrl":"","des":"news"}})", "当前已是最新版本", false},
        {1006, R"({"result":{"versionId":"2.0.9","upgradeUrl":"https://cdn.example.com/p"}})", "连接失败", false},
        {1001, "not json", "连接失败", false},
        {1001, R"({"nothing":1})", "连接失败", false},
        {1001, R"({"result":{"versionId":"../x","upgradeUrl":"https://cdn.example.com/p"}})", "连接失败", false},
        {1001, R"({"result":{"versionId":"2.0.9","upgradeUrl":"http://cdn.example.com/p"}})", "连接失败", false},
    };
    stubQueries();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // The update dialog is a shared instance, so it is hidden before each case to keep one
        // case's visibility from leaking into the next.
        VmsUpdateDialog::GetInstance()->hide();
        AboutInfo page;
        page.updateButton()->click();
        ASSERT_FALSE(pending.empty());
        // pending keeps growing across cases, and each new page adds one query, so back() is the
        // one this page just sent.
        pending.back()(c.code, c.answer);
        const auto shown = messages(&page);
        if (c.notice) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0]->messageLabel()->text(), QString::fromUtf8(c.notice));
            EXPECT_FALSE(VmsUpdateDialog::GetInstance()->isVisible());
        } else {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_TRUE(VmsUpdateDialog::GetInstance()->isVisible());
            EXPECT_EQ(VmsUpdateDialog::GetInstance()->isForced(), c.forced);
        }
    }
}

TEST_F(AboutTest, ThePublishedPackageIsOfferedAgainAfterLater)
{
    // Unlike the stubbed tests, the query here runs through the fixture's loaded update, so the
    // dialog is awaited rather than expected at once.
    loadUpdate([](QJsonObject &u) { u["des"] = "new things"; });
    // The same version is marked as postponed, yet a manual check must still offer it.
    ConfigInfo::GetInstance()->setConfigIsDelayUpgrade("2.0.9.20260301");
    AboutInfo page;
    page.updateButton()->click();
    VmsUpdateDialog *d = VmsUpdateDialog::GetInstance();
    ASSERT_TRUE(waitFor([&] { return d->isVisible(); }));
    EXPECT_EQ(d->descriptionLabel()->text(), "new things");
    EXPECT_FALSE(d->isForced());
    EXPECT_TRUE(d->packagePath().endsWith("/UserData/VMS_UPGRADE/2.0.9.20260301.pkg"));
}

TEST_F(AboutTest, TheLicenceOpensAndTogglesFullScreen)
{
    AboutInfo page;
    QStringList captions;
    QString text;
    // The licence dialog is modal, so the click below blocks; this zero-delay timer runs inside
    // its event loop, records the captions across two toggles and rejects it so the click returns.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        text = dialog->findChild<QPlainTextEdit *>()->toPlainText();
        auto *full = dialog->findChild<QPushButton *>("AboutInfo_fullScreen");
        EXPECT_EQ(dialog->size(), QSize(800, 600));
        captions << full->text();
        full->click();
        captions << full->text();
        full->click();
        captions << full->text();
        dialog->reject();
    });
    page.licenceButton()->click();
    EXPECT_EQ(captions, QStringList({"全屏", "退出全屏", "全屏"}));
    EXPECT_TRUE(text.contains("Open source software used by Velkor"));
}

TEST_F(AboutTest, AMissingLicenceFileShowsNothing)
{
    // Without the licence file no dialog may open; if one did, the timer would close it and set
    // opened.
    ASSERT_TRUE(QFile::remove(path("rc/OpenSoftwareLicenses.txt")));
    AboutInfo page;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            opened = true;
            w->close();
        }
    });
    page.licenceButton()->click();
    // When no modal loop runs, the click returns at once, so the timer only fires here; without
    // this line opened would stay false whatever the page did.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

// A home without its own rc/ shows the licence shipped beside the executable.
TEST_F(AboutTest, TheLicenceComesFromTheShippedCopyWhenTheHomeHasNone)
{
    // The whole rc directory goes, not just the file, so the text can only come from the copy
    // beside the executable.
    ASSERT_TRUE(QDir(path("rc")).removeRecursively());
    AboutInfo page;
    QString text;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            text = dialog->findChild<QPlainTextEdit *>()->toPlainText();
            dialog->reject();
        }
    });
    page.licenceButton()->click();
    EXPECT_TRUE(text.contains("Open source software used by Velkor"));
}

} // namespace
