/*
 * Holds plain pointers to the main window's bars, buttons, work-area stack and three pages. All of
 * them stay null until setupUi builds them on the window it is given, so setupUi must run before
 * any field is read.
 */
#pragma once
// The main window's form: the widgets by their object names, built in code.
class PbVideoWindows;
class PreviewPage;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;
class ShoppingWidget;

// retranslateUi takes no window: it works on the widgets that setupUi already made.
struct MainVmsForm
{
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *systemBar = nullptr;
    QWidget *sysUpWidget = nullptr;
    QPushButton *minBtn = nullptr;
    QPushButton *maxBtn = nullptr;
    QPushButton *closeBtn = nullptr;
    QWidget *sysDownWidget = nullptr;
    QLabel *logoLabel = nullptr;
    QWidget *widget_2 = nullptr;
    QPushButton *preBtn = nullptr;
    QPushButton *plyBtn = nullptr;
    QPushButton *payBtn = nullptr;
    QWidget *widget = nullptr;
    QPushButton *messageBtn = nullptr;
    QPushButton *settingBtn = nullptr;
    QStackedWidget *workArea = nullptr;
    PreviewPage *preview_page = nullptr;
    PbVideoWindows *playback_page = nullptr;
    ShoppingWidget *shopping_page = nullptr;

    void setupUi(QWidget *window);
    void retranslateUi();
};
