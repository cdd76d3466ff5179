#pragma once
// The general settings page's form: a header with title and close button, and a scroll area of
// setting rows. Object names are what the style sheets address.
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;
class LimitedLineQLabel;
class SlideButton;

namespace Ui {

class CommonInfo
{
public:
    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *widget = nullptr;
    QLabel *CommonInfo_label = nullptr;
    QPushButton *CommonInfo_closeBtn = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    // Hidden rows: start with the system, automatic update, patrol interval.
    QWidget *CommonInfo_widget_2 = nullptr;
    QLabel *CommonInfo_label_2 = nullptr;
    QWidget *CommonInfo_widget_3 = nullptr;
    QLabel *CommonInfo_label_3 = nullptr;
    QWidget *CommonInfo_widget_4 = nullptr;
    QLabel *CommonInfo_label_4 = nullptr;
    QComboBox *CommonInfo_comboBox = nullptr;
    // Language and restart.
    QWidget *CommonInfo_widget_5 = nullptr;
    QLabel *CommonInfo_label_5 = nullptr;
    QComboBox *CommonInfo_language_comboBox = nullptr;
    QPushButton *CommonInfo_pushButton_4 = nullptr;
    // The three folders: downloads, pictures, recordings.
    QWidget *CommonInfo_widget_6 = nullptr;
    QLabel *CommonInfo_label_6 = nullptr;
    QLineEdit *CommonInfo_lineEdit = nullptr;
    QPushButton *CommonInfo_pushButton_2 = nullptr;
    QWidget *CommonInfo_widget_7 = nullptr;
    QLabel *CommonInfo_label_7 = nullptr;
    QLineEdit *CommonInfo_lineEdit_2 = nullptr;
    QPushButton *CommonInfo_pushButton_3 = nullptr;
    QWidget *CommonInfo_widget_8 = nullptr;
    QLabel *CommonInfo_label_9 = nullptr;
    QLineEdit *CommonInfo_lineEdit_4 = nullptr;
    QPushButton *CommonInfo_pushButton_5 = nullptr;
    // Switch rows, cache clean and the hidden close choice.
    QWidget *widget_3 = nullptr;
    QVBoxLayout *verticalLayout_7 = nullptr;
    QWidget *CommonInfo_widget_9 = nullptr;
    LimitedLineQLabel *CommonInfo_label_10 = nullptr;
    SlideButton *CommonInfo_NoOperation_btn = nullptr;
    QWidget *CommonInfo_widget_log_change = nullptr;
    LimitedLineQLabel *CommonInfo_label_log = nullptr;
    QWidget *widget_2 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    SlideButton *CommonInfo_btn_log = nullptr;
    QPushButton *CommonInfo_btn_log_upload = nullptr;
    QWidget *CommonInfo_widget_11 = nullptr;
    LimitedLineQLabel *CommonInfo_alarm_label = nullptr;
    SlideButton *CommonInfo_alarm_btn = nullptr;
    QWidget *widget_4 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *CommonInfo_cacheCleanBtn = nullptr;
    QWidget *CommonInfo_minisizeOrClose_widget = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    LimitedLineQLabel *CommonInfo_alarm_label_2 = nullptr;
    QRadioButton *minRadioBtn = nullptr;
    QRadioButton *closeRadioBtn = nullptr;
    // Hidden: user manual.
    QWidget *CommonInfo_widget_10 = nullptr;
    QPushButton *CommonInfo_pushButton_7 = nullptr;

    void setupUi(QWidget *w);
    void retranslateUi(QWidget *w);
};

} // namespace Ui
