#pragma once
// The client settings window's form: a left column (title, side-bar entry holders, account name,
// logout) and the stack of the four pages. Object names are what the style sheets address.
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class LimitedLineQLabel;
class CommonInfo;
class AccountInfo;
class AboutInfo;
class VoiceInfo;

namespace Ui {

class ClientSet
{
public:
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QWidget *ClientSet_top_widget = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QWidget *ClientSet_widget_4 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *ClientSet_widget_5 = nullptr;
    QLabel *ClientSet_label = nullptr;
    QWidget *ClientSet_widget_6 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QWidget *ClientSet_widget_7 = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *ClientSet_widget_8 = nullptr;
    QWidget *ClientSet_widget_10 = nullptr;
    QWidget *ClientSet_widget_12 = nullptr;
    QWidget *ClientSet_user_name = nullptr;
    LimitedLineQLabel *ClientSet_userNameLab = nullptr;
    QWidget *ClientSet_user_loginout = nullptr;
    QPushButton *ClientSet_userLoginoutBtn = nullptr;
    QWidget *ClientSet_widget_3 = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *ClientSet_height_line = nullptr;
    QStackedWidget *ClientSet_stackedWidget = nullptr;
    ::CommonInfo *page = nullptr;
    ::AccountInfo *page_2 = nullptr;
    ::AboutInfo *page_3 = nullptr;
    ::VoiceInfo *page_5 = nullptr;

    void setupUi(QWidget *w);
    void retranslateUi(QWidget *w);
};

} // namespace Ui
