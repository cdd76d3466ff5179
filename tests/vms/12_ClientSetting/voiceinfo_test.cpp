// The sound page: which devices the boxes offer, what a choice stores, and the page's wiring.
#include "12_ClientSetting/audiolist.h"
#include "12_ClientSetting/voiceinfo.h"
#include "config/configinfo.h"
#include "home_test.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using velkor::audio::fillBox;
using velkor::audio::uniqueDevices;

// uniqueDevices puts the default first and then every other name once, in first-seen order. A
// later copy of the default's name is dropped: "hdmi" appears only at the front.
TEST(AudioList, ListingStartsWithTheDefaultAndHoldsEachNameOnce)
{
    // The identity function, so each element is its own name.
    auto name = [](const QString &s) { return s; };
    EXPECT_EQ(uniqueDevices(QString("hdmi"), {"mic", "hdmi", "usb", "mic"}, name),
              (QList<QString>{"hdmi", "mic", "usb"}));
    // With no devices and a null default the list still holds one entry, the default.
    EXPECT_EQ(uniqueDevices(QString(), QList<QString>{}, name), (QList<QString>{""}))
        << "no device at all still gives the default entry";
}

// The first name in each row is the default device, which always shows as defaultText instead of
// its own name. A stored name that is absent, empty, or the default device's name selects entry 0
// and asks for the stored name to be reset.
TEST(AudioList, BoxEntriesSelectionAndReset)
{
    // The texts of the two default entries, for the input and the output box.
    const QString in = "默认输入设备";
    const QString out = "默认输出设备";
    // defaultTextTaken decides what happens to a device whose name equals defaultText. When it is
    // true that device is left out, as the output box does. When it is false it is offered, as the
    // input box does.
    const struct
    {
        const char *why;
        QStringList names;
        QString defaultText;
        QString stored;
        bool defaultTextTaken;
        QStringList texts;
        int current;
        bool reset;
    } cases[] = {
        {"present device selected", {"def", "usb", "hdmi"}, in, "hdmi", false, {in, "usb", "hdmi"}, 2, false},
        {"absent device resets", {"def", "usb"}, in, "gone", false, {in, "usb"}, 0, true},
        {"default device's name resets", {"def", "usb"}, in, "def", false, {in, "usb"}, 0, true},
        {"only the default", {"def"}, in, "usb", false, {in}, 0, true},
        {"empty stored name", {"def", "usb"}, in, "", false, {in, "usb"}, 0, true},
        {"input named like the default entry is offered", {"def", in}, in, "", false, {in, in}, 0, true},
        {"output named like the default entry is not", {"def", out, "usb"}, out, "usb", true, {out, "usb"}, 1, false},
        {"duplicate names once", {"def", "usb", "usb", "hdmi"}, out, "hdmi", true, {out, "usb", "hdmi"}, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        const velkor::audio::BoxFill fill = fillBox(c.names, c.defaultText, c.stored, c.defaultTextTaken);
        EXPECT_EQ(fill.texts, c.texts);
        EXPECT_EQ(fill.current, c.current);
        EXPECT_EQ(fill.resetStored, c.reset);
        // listIndex maps each entry after the first to its position in names, so it is one shorter
        // than texts.
        ASSERT_EQ(fill.listIndex.size(), fill.texts.size() - 1);
        // Every entry after the first must be the name found at its listIndex position.
        for (int i = 1; i < fill.texts.size(); ++i)
            EXPECT_EQ(c.names.at(fill.listIndex.at(i - 1)), fill.texts.at(i));
    }
}

class VoiceInfoTest : public velkor::test::HomeTest
{
protected:
    // Resources are copied before ConfigInfo is first created, so the configuration exists before
    // any page reads it.
    void SetUp() override
    {
        HomeTest::SetUp();
        copyResources();
        ConfigInfo::GetInstance();
    }
};

TEST_F(VoiceInfoTest, TheSystemListFillsBothBoxesAndAStaleNameIsReset)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    // Names that match no device are stored first; once the boxes fill, both must be reset to
    // empty.
    config->setInputDeviceName("no such microphone");
    config->setOutputDeviceName("no such speaker");
    VoiceInfo page;
    QComboBox *input = page.form()->VoiceInfo_comboBox;
    QComboBox *output = page.form()->VoiceInfo_comboBox_2;
    // The listing always holds the default device, so both boxes fill once it is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->count() > 0 && output->count() > 0; }, 20000));
    EXPECT_EQ(input->itemText(0), "默认输入设备");
    EXPECT_EQ(output->itemText(0), "默认输出设备");
    // The default entry carries no device data, and selecting it stores an empty name.
    EXPECT_FALSE(input->itemData(0).isValid());
    EXPECT_EQ(input->currentIndex(), 0);
    EXPECT_EQ(config->getInputDeviceName(), "");
    EXPECT_EQ(config->getOutputDeviceName(), "");
}

TEST_F(VoiceInfoTest, AChoiceStoresTheDevicesNameAndTheDefaultAnEmptyName)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    VoiceInfo page;
    QComboBox *input = page.form()->VoiceInfo_comboBox;
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->count() > 0; }, 20000));
    // A device entry as the page makes it, whatever this machine has.
    QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
    input->addItem("Test mic", QVariant::fromValue(device));
    // The slot is called with the new index directly instead of through the box's signal.
    page.MicroPhoneDeviceChanged(input->count() - 1);
    EXPECT_EQ(config->getInputDeviceName(), device.deviceName());
    page.MicroPhoneDeviceChanged(0);
    EXPECT_EQ(config->getInputDeviceName(), "");
}

TEST_F(VoiceInfoTest, CloseButtonAndCtrlSClose)
{
    VoiceInfo page;
    page.show();
    QSignalSpy close(&page, &VoiceInfo::sendCloseClientPage);
    // A mouse click on the close button emits sendCloseClientPage at once.
    QTest::mouseClick(page.form()->VoiceInfo_pushButton, Qt::LeftButton);
    EXPECT_EQ(close.count(), 1);
    // The window must be active for the Ctrl+S shortcut to reach it.
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page, 30000));
    QTest::keyClick(&page, Qt::Key_S, Qt::ControlModifier);
    // A shortcut clicks the button the animated way, a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return close.count() == 2; }, 30000));
    EXPECT_EQ(page.form()->VoiceInfo_label_3->text(), "扬声器输出");
}

} // namespace
