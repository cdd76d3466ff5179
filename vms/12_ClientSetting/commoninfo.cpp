/*
 * Builds the general settings page and loads its state. The constructor runs the form's setupUi
 * and hides the rows it does not use. It then restores the switches, the language list and the
 * close choice from the ConfigInfo singleton. Next, initUi sets fonts, button groups, connections
 * and the folder fields, and only after that are the style sheets applied. Browsing for a folder
 * goes through chooseFolderFor, which calls a process-wide chooser when one has been set and the
 * system directory dialog otherwise. eventFilter stops wheel events from reaching the two combo
 * boxes.
 */
#include "commoninfo.h"

#include "12_ClientSetting/clientset.h"
#include "12_ClientSetting/commoninfoform.h"
#include "10_CameraSetting/slidebutton.h"
#include "config/configinfo.h"
#include "toolWidget/limitedlineqlabel.h"
#include "toolWidget/qssmanager.h"
#include "toolWidget/widgetsheets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QDebug>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyledItemDelegate>

namespace {

// The chooser is a single function-local static, created empty on first use. Every CommonInfo page
// reads this same instance, so setting it also affects pages that are already open.
CommonInfo::FolderChooser &folderChooser()
{
    static CommonInfo::FolderChooser chooser;
    return chooser;
}

} // namespace

QString CommonInfo::chooseFolderFor(const QString &start)
{
    // An empty std::function tests false, so only a chooser that was handed in gets called, with
    // this page as its parent.
    if (folderChooser())
        return folderChooser()(this, start);
    return QFileDialog::getExistingDirectory(this, QString(), start, QFileDialog::ShowDirsOnly);
}

void CommonInfo::setFolderChooser(FolderChooser chooser)
{
    folderChooser() = std::move(chooser);
}

CommonInfo::CommonInfo(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CommonInfo)
{
    ui->setupUi(this);
    // The form builds these four rows, but the page never shows them.
    for (QWidget *row : {ui->CommonInfo_widget_2, ui->CommonInfo_widget_3, ui->CommonInfo_widget_4, ui->CommonInfo_widget_10})
        row->hide();
    ConfigInfo *config = ConfigInfo::GetInstance();
    // The switches take their stored state before initButtons connects statusChanged, so restoring
    // them here cannot reach the permission slots.
    ui->CommonInfo_NoOperation_btn->slideBtnrestore(config->getConfigNoOperateBtn());
    ui->CommonInfo_alarm_btn->slideBtnrestore(config->getConfigMessageShow());

    // Each language in its own script, in the order of the stored values 0, 1 and 2.
    const QStringList languages{QStringLiteral("简体中文"), QStringLiteral("English"), QStringLiteral("한국어")};
    QComboBox *language = ui->CommonInfo_language_comboBox;
    language->addItems(languages);
    velkor::useWindowsStyle(language);
    // Setting a named QListView as the box's view lets the style sheets address the drop-down list
    // by its object name.
    m_languageView = new QListView(this);
    m_languageView->setObjectName(QStringLiteral("languagelistView"));
    m_languageView->setSpacing(0);
    m_languageView->setContentsMargins(0, 0, 0, 0);
    m_languageView->setUniformItemSizes(true);
    language->setView(m_languageView);
    m_languageCompleter = new QCompleter(languages, this);
    m_languageCompleter->popup()->setItemDelegate(new QStyledItemDelegate(this));
    m_languageCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    // Qt takes a completer only on an editable box, and the language box is a plain choice.
    if (language->isEditable())
        language->setCompleter(m_languageCompleter);

    // A stored 0 checks minimize and a stored 1 checks close. Any other value leaves the form's
    // default, in which minRadioBtn is already checked.
    if (config->getConfigMinimizeOrClose() == 0)
        ui->minRadioBtn->setChecked(true);
    else if (config->getConfigMinimizeOrClose() == 1)
        ui->closeRadioBtn->setChecked(true);

    initUi();
    // The sheets are applied after initUi, so they reach every widget it configured.
    QssManager().applyQssToWidgets({this}, {"./qss/CommonInfo.qss", "./qss/setting.qss"});
}

CommonInfo::~CommonInfo()
{
    // Deleting the group removes it from this widget's children, so the QWidget destructor that
    // runs afterwards does not delete it a second time. The form's widgets are children of this
    // page and go with it.
    delete ui;
    delete m_saveGroup;
}

void CommonInfo::initUi()
{
    ui->scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    initLabels();
    initButtons();
    initLineEdits();
    initComcoBoxs();
}

void CommonInfo::initLabels()
{
    // The font is set before sizeHint is read, so the width is measured at the 24 size. A title
    // needing 130 pixels gets qMax(96, 130) = 130, while a 70-pixel title still gets 96.
    // setFixedWidth overrides the width fixed in setupUi and keeps the 33-pixel height.
    ui->CommonInfo_label->setFont(velkor::appFont(24));
    // 96 pixels hold the Chinese title; longer translations get the width they need.
    ui->CommonInfo_label->setFixedWidth(qMax(96, ui->CommonInfo_label->sizeHint().width()));
    const QFont row = velkor::appFont(18);
    for (QLabel *label : {ui->CommonInfo_label_2, ui->CommonInfo_label_3, ui->CommonInfo_label_4, ui->CommonInfo_label_5,
                          ui->CommonInfo_label_6, ui->CommonInfo_label_7, ui->CommonInfo_label_9})
        label->setFont(row);
    for (LimitedLineQLabel *label : {ui->CommonInfo_label_10, ui->CommonInfo_label_log, ui->CommonInfo_alarm_label,
                                     ui->CommonInfo_alarm_label_2})
        label->setFont(row);
    ui->CommonInfo_btn_log->setFont(row);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->CommonInfo_pushButton_4, ui->CommonInfo_btn_log_upload,
                                                       ui->CommonInfo_cacheCleanBtn, ui->minRadioBtn, ui->closeRadioBtn})
        w->setFont(row);
    // adjustSize lets the button fit its text at the new font, within the 76 to 200 pixel width
    // that setupUi allows.
    ui->CommonInfo_cacheCleanBtn->adjustSize();
    // The whole close choice is hidden, label and both radio buttons, even though the constructor
    // still checks one of them from the configuration.
    ui->minRadioBtn->hide();
    ui->CommonInfo_alarm_label_2->hide();
    ui->closeRadioBtn->hide();
    ui->CommonInfo_label_log->setText(tr("调试日志(启用后可用于排查问题，正常使用请保持关闭状态)"));
    ui->CommonInfo_label_10->setText(tr("30分钟无操作自动停止'我的设备'的播放"));
}

void CommonInfo::initButtons()
{
    // Ids 1, 2 and 3 are the cases getSavePath switches on (downloads, pictures, recordings). Any
    // other id makes it return at once.
    m_saveGroup = new QButtonGroup(this);
    m_saveGroup->addButton(ui->CommonInfo_pushButton_2, 1);
    m_saveGroup->addButton(ui->CommonInfo_pushButton_3, 2);
    m_saveGroup->addButton(ui->CommonInfo_pushButton_5, 3);
    // Ids 0 and 1 are the stored close-choice values that onRadioBtnFunc writes back.
    m_closeGroup = new QButtonGroup(this);
    m_closeGroup->addButton(ui->minRadioBtn, 0);
    m_closeGroup->addButton(ui->closeRadioBtn, 1);

    const bool logOn = ConfigInfo::GetInstance()->getConfigLogEncryptEnabled();
    // The upload button shows only while the debug log is on. logBtnChanged keeps the two in step
    // after this.
    ui->CommonInfo_btn_log->slideBtnrestore(logOn);
    ui->CommonInfo_btn_log_upload->setVisible(logOn);

    connect(m_closeGroup, &QButtonGroup::idClicked, this, &CommonInfo::onRadioBtnFunc);
    connect(ui->CommonInfo_closeBtn, &QPushButton::clicked, this, &CommonInfo::sendCloseClientPage);
    connect(m_saveGroup, SIGNAL(buttonClicked(int)), this, SLOT(getSavePath(int)));
    connect(ui->CommonInfo_NoOperation_btn, &SlideButton::statusChanged, this, &CommonInfo::NoOperationBtnChanged);
    connect(ui->CommonInfo_alarm_btn, &SlideButton::statusChanged, this, &CommonInfo::messageShowBtnChanged);
    connect(ui->CommonInfo_pushButton_4, &QPushButton::clicked, this, &CommonInfo::rebootVMS);
    connect(ui->CommonInfo_btn_log_upload, &QPushButton::clicked, this, &CommonInfo::logUpload);
    connect(ui->CommonInfo_btn_log, &SlideButton::statusChanged, this, &CommonInfo::logBtnChanged);
    connect(ui->CommonInfo_cacheCleanBtn, &QPushButton::clicked, this, &CommonInfo::cacheClean);
}

void CommonInfo::initLineEdits()
{
    // The paths change only through the browse buttons, so the fields are read-only.
    for (QLineEdit *field : {ui->CommonInfo_lineEdit, ui->CommonInfo_lineEdit_2, ui->CommonInfo_lineEdit_4}) {
        field->setFont(velkor::appFont(16));
        field->setReadOnly(true);
    }
    ConfigInfo *config = ConfigInfo::GetInstance();
    qDebug() << "CommonInfo::initLineEdits() ConfigInfo::GetInstance()->getVmsLngType() = " << config->getVmsLngType();
    // A negative stored language leaves the box on its first entry.
    if (config->getVmsLngType() >= 0)
        ui->CommonInfo_language_comboBox->setCurrentIndex(config->getVmsLngType());
    const QString paths[] = {config->getConfigDownloadPath(), config->getConfigPicPath(), config->getConfigVideoPath()};
    QLineEdit *fields[] = {ui->CommonInfo_lineEdit, ui->CommonInfo_lineEdit_2, ui->CommonInfo_lineEdit_4};
    // paths and fields keep the same order as the save-group ids minus one. setCursorPosition(0)
    // shows the start of a long path rather than its end.
    for (int i = 0; i < 3; ++i) {
        fields[i]->setText(paths[i]);
        fields[i]->setCursorPosition(0);
    }
}

void CommonInfo::initComcoBoxs()
{
    m_patrolView = new QListView(this);
    m_patrolView->setObjectName(QStringLiteral("waitTimeListView"));
    ui->CommonInfo_comboBox->setView(m_patrolView);
    // activated fires only on a user's choice. So the setCurrentIndex calls in initLineEdits and
    // in the permission refusal do not reach sendCurrLanguageIndex.
    connect(ui->CommonInfo_language_comboBox, QOverload<int>::of(&QComboBox::activated), this,
            &CommonInfo::sendCurrLanguageIndex);
}

void CommonInfo::logBtnShow(bool show)
{
    ui->CommonInfo_widget_log_change->setVisible(show);
}

bool CommonInfo::mayChange(const char *what) const
{
    if (ClientSet::clientConfigAllowed())
        return true;
    // The refusal is logged with the caller's label, for example "save folder". The caller then
    // undoes or skips the change.
    qWarning() << "CommonInfo: no client configuration permission for" << what;
    return false;
}

bool CommonInfo::eventFilter(QObject *watched, QEvent *event)
{
    // Wheel events aimed at either combo box are consumed, because returning true stops delivery.
    // Scrolling the page over them therefore leaves the choice unchanged, and every other event
    // passes on.
    if (event->type() == QEvent::Wheel
        && (watched == ui->CommonInfo_comboBox || watched == ui->CommonInfo_language_comboBox))
        return true;
    return false;
}
