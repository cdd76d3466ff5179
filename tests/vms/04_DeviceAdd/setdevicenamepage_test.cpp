// The naming dialog: which name reaches which device, what is announced, the keys that confirm or
// close, and the dialog without a device.
#include "deviceadd_fixture.h"

#include "04_DeviceAdd/setdevicenamepage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using velkor::test::DeviceAddTest;
using velkor::test::FakeNamer;

class NamingDialog : public DeviceAddTest
{
protected:
    // Sets device and type before showing, then asks for focus. The caller wraps the raw pointer
    // in a QPointer because confirming deletes the dialog.
    SetDeviceNamePage *open(quint64 device, int kind)
    {
        auto *d = new SetDeviceNamePage(nullptr);
        d->setDevice(device);
        d->setType(kind);
        d->show();
        d->setFocuseWhenOpen();
        return d;
    }
    static bool gone(const QPointer<SetDeviceNamePage> &d)
    {
        flush();
        return d.isNull();
    }
};

TEST_F(NamingDialog, ConfirmRenamesByKindAndAnnouncesOnce)
{
    // Kind 0 renames an NVR; the other non-negative kinds, 1 and 7 here, rename a camera; -1
    // renames nothing. An empty name skips a camera rename but names an NVR "NVR". Only a nonzero
    // namer result is announced, and device 0 never reaches the namer.
    const struct
    {
        const char *label;
        quint64 device;
        int kind;
        const char *typed;
        QStringList calls;
        QList<QVariant> announced;
    } cases[] = {
        {"camera", FakeNamer::kRecord, 1, "Front door", {"camera:Front door"}, {FakeNamer::kCamera}},
        {"camera, any kind but 0", FakeNamer::kRecord, 7, "Hall", {"camera:Hall"}, {FakeNamer::kCamera}},
        {"camera, empty name", FakeNamer::kRecord, 1, "", {}, {}},
        {"camera, blanks as typed", FakeNamer::kRecord, 1, "  ", {"camera:  "}, {FakeNamer::kCamera}},
        {"nvr", FakeNamer::kRecord, 0, "Yard", {"nvr:Yard"}, {FakeNamer::kRecord}},
        {"nvr, empty name", FakeNamer::kRecord, 0, "", {"nvr:NVR"}, {FakeNamer::kRecord}},
        {"unknown record", 0x9999, 1, "Gone", {"camera:Gone"}, {}},
        {"no device", 0, 1, "Lost", {}, {}},
        {"no kind", FakeNamer::kRecord, -1, "Lost", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        namer.calls.clear();
        QPointer<SetDeviceNamePage> d = open(c.device, c.kind);
        QSignalSpy renamed(d, &SetDeviceNamePage::changeDeviceName);
        QSignalSpy closing(d, &SetDeviceNamePage::windowClose);
        d->nameField()->setText(QString::fromUtf8(c.typed));
        QTest::mouseClick(d->findChild<QPushButton *>("SetDeviceNamePage_ok_btn"), Qt::LeftButton);
        EXPECT_EQ(namer.calls, c.calls);
        // Collects each emission's first argument as an unsigned 64-bit value to compare with the
        // table's ids.
        QList<QVariant> values;
        for (const auto &args : renamed)
            values << args.at(0).toULongLong();
        EXPECT_EQ(values, c.announced);
        // Every case closes exactly once and the dialog is deleted, whatever the rename did.
        EXPECT_EQ(closing.count(), 1);
        EXPECT_TRUE(gone(d));
    }
}

TEST_F(NamingDialog, WithoutARegistryConfirmOnlyCloses)
{
    // The fixture's TearDown uninstalls the namer anyway, so nothing needs restoring here.
    DeviceNamer::install(nullptr);
    QPointer<SetDeviceNamePage> d = open(FakeNamer::kRecord, 0);
    QSignalSpy renamed(d, &SetDeviceNamePage::changeDeviceName);
    QTest::keyClick(d->nameField(), Qt::Key_Return);
    EXPECT_EQ(renamed.count(), 0);
    EXPECT_TRUE(gone(d));
}

TEST_F(NamingDialog, ReturnConfirmsAndKeypadEnterDoesNot)
{
    QPointer<SetDeviceNamePage> d = open(FakeNamer::kRecord, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d->nameField()->hasFocus(); }, 30000));
    QSignalSpy renamed(d, &SetDeviceNamePage::changeDeviceName);
    QTest::keyClicks(d->nameField(), "Porch");
    // Keypad Enter neither closes nor renames; plain Return then does both.
    QTest::keyClick(d->nameField(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(gone(d));
    EXPECT_TRUE(namer.calls.isEmpty());
    QTest::keyClick(d->nameField(), Qt::Key_Return);
    EXPECT_EQ(namer.calls, QStringList{"camera:Porch"});
    EXPECT_EQ(renamed.count(), 1);
    EXPECT_TRUE(gone(d));
}

TEST_F(NamingDialog, EscapeCloseAndCancelCloseWithoutRenaming)
{
    const std::function<void(SetDeviceNamePage *)> ways[] = {
        [](SetDeviceNamePage *d) { QTest::keyClick(d->nameField(), Qt::Key_Escape); },
        [](SetDeviceNamePage *d) {
            QTest::mouseClick(d->findChild<QPushButton *>("SetDeviceNamePage_close_btn"), Qt::LeftButton);
        },
        [](SetDeviceNamePage *d) {
            QTest::mouseClick(d->findChild<QPushButton *>("SetDeviceNamePage_cancel_btn"), Qt::LeftButton);
        },
    };
    // Each way gets a fresh dialog; the no-rename check runs once, after all three ways.
    for (const auto &way : ways) {
        QPointer<SetDeviceNamePage> d = open(FakeNamer::kRecord, 0);
        d->nameField()->setText("Never");
        QSignalSpy closing(d, &SetDeviceNamePage::windowClose);
        way(d);
        EXPECT_EQ(closing.count(), 1);
        EXPECT_TRUE(gone(d));
    }
    EXPECT_TRUE(namer.calls.isEmpty());
}

TEST_F(NamingDialog, FormAsDesigned)
{
    // Device 0 and kind -1 have no effect on the form's layout.
    QPointer<SetDeviceNamePage> d = open(0, -1);
    EXPECT_EQ(d->size(), QSize(500, 332));
    EXPECT_TRUE(d->nameField()->text().isEmpty());
    EXPECT_EQ(d->nameField()->textMargins().left(), 20);
    EXPECT_EQ(d->findChild<QPushButton *>("SetDeviceNamePage_ok_btn")->text(), QString::fromUtf8("确认"));
    EXPECT_EQ(d->findChild<QPushButton *>("SetDeviceNamePage_cancel_btn")->text(), QString::fromUtf8("取消"));
    // WA_DeleteOnClose is why every close in these tests leads to deletion.
    EXPECT_TRUE(d->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(d->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(d->styleSheet().contains("#SetDeviceNamePage_title_label"));
}

} // namespace
