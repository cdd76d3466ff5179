// The device-add pages' texts in English and Korean, read through the installed translation.
#include "deviceadd_fixture.h"

#include "04_DeviceAdd/cameraitemneedadd.h"
#include "04_DeviceAdd/deviceadd.h"
#include "04_DeviceAdd/nvr_device_login.h"
#include "04_DeviceAdd/onvifdevicelogin.h"
#include "04_DeviceAdd/qrscanspage.h"
#include "04_DeviceAdd/setdevicenamepage.h"
#include "toolWidget/languagetranslator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using velkor::test::DeviceAddTest;

TEST_F(DeviceAddTest, EnglishAndKoreanReachEveryPage)
{
    const struct
    {
        int language;
        const char *title, *ipTab, *notice, *add, *serial, *name, *next, *tone, *nvrTitle, *deviceTitle, *onvifHint;
    } cases[] = {
        {1, "Add Device", "IP Address && Port Number",
         "Please make sure the device is in the same network segment with the client", "Add", "Serial Number",
         "Device Name", "Next Step", "Heard the prompt tone", "Please input the NVR's account and password",
         "Please enter the device access password", "Please input password"},
        {2, "장치 추가", "IP 주소 && 포트 번호", "장치가 클라이언트와 같은 네트워크 세그먼트에 있는지 확인하십시오", "추가",
         "일련번호", "장치 이름", "다음 단계", "알림음을 들었습니다", "NVR 계정과 비밀번호를 입력하십시오",
         "장치 접근 비밀번호를 입력하십시오", "비밀번호를 입력하십시오"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        // The pages are built only after this switch, so each page picks up the language of this
        // case.
        LanguageTranslator::GetInstance()->startWith(c.language, {});
        // The literals are UTF-8, so the Korean texts need fromUtf8 to compare equal to the
        // widgets' QString texts.
        auto tr = [](const char *text) { return QString::fromUtf8(text); };

        DeviceAdd window;
        EXPECT_EQ(window.findChild<QLabel *>("DeviceAdd_title")->text(), tr(c.title));
        // A doubled ampersand is how a QPushButton text shows a literal ampersand; a single one
        // would mark a shortcut letter instead.
        EXPECT_EQ(window.findChild<QPushButton *>("DeviceAdd_ipPort")->text(), tr(c.ipTab));
        EXPECT_EQ(window.findChild<QLabel *>("onlineSearchPageNotice")->text(), tr(c.notice));
        EXPECT_EQ(window.findChild<QPushButton *>("IpPortSearchPage_add_btn")->text(), tr(c.add));

        CameraItemNeedAdd row;
        EXPECT_EQ(row.findChild<QLabel *>("serial")->text(), tr(c.serial));

        auto *naming = new SetDeviceNamePage;
        EXPECT_EQ(naming->findChild<QLabel *>("SetDeviceNamePage_title_label")->text(), tr(c.name));
        // Deleted before the next page is built, so the heap page does not outlive its case.
        delete naming;

        QrScansPage guide;
        EXPECT_EQ(guide.findChild<QPushButton *>("page1_ok_btn")->text(), tr(c.next));
        EXPECT_EQ(guide.findChild<QPushButton *>("page4_ok_btn")->text(), tr(c.tone));

        auto *login = new NvrDeviceLogin;
        // With no type set, the login form's title is the NVR prompt.
        EXPECT_EQ(login->form().title->text(), tr(c.nvrTitle));
        // The same form serves an NVR and a single device; type 1 switches the title to the
        // device-password prompt.
        login->setType(1);
        EXPECT_EQ(login->form().title->text(), tr(c.deviceTitle));
        delete login;

        onvifDeviceLogin onvif;
        // The ONVIF form's translated text is its password field's placeholder, not a label.
        EXPECT_EQ(onvif.form().password->placeholderText(), tr(c.onvifHint));
    }
}

} // namespace
