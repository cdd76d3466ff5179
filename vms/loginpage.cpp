#include "loginpage.h"

#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"

#include <QDebug>
#include <QPointer>

LoginPage::LoginPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("LoginPage");
}

LoginPage::~LoginPage() = default;

int LoginPage::isAllowCreateVms()
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    const bool automatic = config->getConfigAutomaticLogin();
    qDebug() << "is_automatic_login_cloud" << automatic;
    if (automatic && config->getUserID() > 0 && !config->getUserToken().isEmpty()) {
        QPointer<LoginPage> self(this);
        getIotUser()->userQVHttpToLogin([self](int) {
            if (self)
                emit self->vmsCheckUpdate();
        });
    }
    return 0;
}
