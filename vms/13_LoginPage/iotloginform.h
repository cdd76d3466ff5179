/*
 * Ui::IOTLogin holds plain pointers to every widget and layout that setupUi creates; all of them
 * are null until setupUi runs, and retranslateUi must not come first. The pointers own nothing:
 * the widgets belong to the window passed to setupUi through Qt's parent chain. Forward
 * declarations suffice because only pointers are stored.
 */
#pragma once
// The cloud login window's form: two pages (country, account and password; QR code), built on
// the session window. Object names are what the style sheets address.
#include <QtGlobal>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace Ui {

class IOTLogin
{
public:
    // Index 0 is page, index 1 is page_2.
    QStackedWidget *stackedWidget = nullptr;
    // Page 0: password login.
    QWidget *page = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    // Background of page 0 and parent of its absolutely placed widgets; IOTLogin_widget_6 plays
    // the same role on page 1.
    QWidget *IOTLogin_widget_5 = nullptr;
    QWidget *IOTLogin_widget = nullptr;
    QPushButton *IOTLogin_closeBtn = nullptr;
    QLabel *IOTLogin_label = nullptr;
    QWidget *IOTLogin_widget_3 = nullptr;
    QLabel *IOTLogin_label_2 = nullptr;
    QComboBox *IOTLogin_countrylist = nullptr;
    QWidget *IOTLogin_widget_2 = nullptr;
    QLabel *IOTLogin_label_3 = nullptr;
    QLineEdit *IOTLogin_account = nullptr;
    QWidget *IOTLogin_widget_4 = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QLabel *IOTLogin_label_4 = nullptr;
    QWidget *widget_2 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLineEdit *IOTLogin_password = nullptr;
    // Sits at the right end of the password row.
    QLabel *capsLabel = nullptr;
    QPushButton *IOTLogin_loginBtn = nullptr;
    QPushButton *QR_pushbutton = nullptr;
    QCheckBox *IOTLogin_checkBox = nullptr;
    // Page 1: QR login.
    QWidget *page_2 = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *IOTLogin_widget_6 = nullptr;
    QWidget *IOTLogin_widget_7 = nullptr;
    QPushButton *IOTLogin_closeBtn_2 = nullptr;
    QLabel *IOTLogin_label_5 = nullptr;
    QPushButton *QR_pushbutton2 = nullptr;
    QLabel *IOTLogin_label_QR_Fail = nullptr;
    QPushButton *QR_refresh_button_Fail = nullptr;
    QLabel *QR_Label_Success = nullptr;
    QLabel *QR_Label_Success_2 = nullptr;
    QLabel *QR_Label_Fail = nullptr;
    QWidget *widget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QCheckBox *IOTLogin_checkBox_2 = nullptr;

    void setupUi(QWidget *IOTLogin);
    void retranslateUi(QWidget *IOTLogin);
};

} // namespace Ui
