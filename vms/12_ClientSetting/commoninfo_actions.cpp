// What the general page's controls do.
#include "commoninfo.h"

#include "12_ClientSetting/cacheclean.h"
#include "12_ClientSetting/commoninfoform.h"
#include "10_CameraSetting/slidebutton.h"
#include "13_LoginPage/diagupload.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "toolWidget/custom_message_dialog/custommessagedialog.h"
#include "toolWidget/custom_tip/customtip.h"
#include "vmslog.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// The client's transient notice: a result the user asked for and would not see otherwise.
void showResult(const QString &title, const QString &text)
{
    // With no parent the tip is a top-level window, so it can appear after this page has closed.
    // It is neither kept nor deleted here.
    auto *tip = new CustomTip(nullptr);
    tip->setText(title, text);
    tip->setWidgetTransparent();
}

} // namespace

void CommonInfo::sendCurrLanguageIndex(int index)
{
    qDebug() << "sendCurrLanguageIndex" << index;
    // The user's pick already shows in the box, so a refusal puts the box back to the stored
    // index.
    if (!mayChange("language")) {
        ui->CommonInfo_language_comboBox->setCurrentIndex(ConfigInfo::GetInstance()->getVmsLngType());
        return;
    }
    ConfigInfo::GetInstance()->setVmsLngType(index);
}

void CommonInfo::onRadioBtnFunc(int value)
{
    // There is no undo on refusal: the checked radio button keeps the user's click.
    if (mayChange("close choice"))
        ConfigInfo::GetInstance()->setConfigMinimizeOrClose(value);
}

void CommonInfo::NoOperationBtnChanged(bool value)
{
    if (!mayChange("idle stop")) {
        // On refusal the switch goes back to its state before the click. On success the signal
        // goes out only after the configuration has changed, so listeners read the new value.
        ui->CommonInfo_NoOperation_btn->slideBtnrestore(!value);
        return;
    }
    ConfigInfo::GetInstance()->setConfigNoOperateBtn(value);
    emit OperationBtnChangedSignal(value);
}

void CommonInfo::messageShowBtnChanged(bool value)
{
    if (!mayChange("notification")) {
        ui->CommonInfo_alarm_btn->slideBtnrestore(!value);
        return;
    }
    ConfigInfo::GetInstance()->setConfigMessageShow(value);
}

void CommonInfo::getSavePath(int value)
{
    ConfigInfo *config = ConfigInfo::GetInstance();
    QString current;
    QLineEdit *field = nullptr;
    // The id is checked before permission, so an unknown id does nothing and logs nothing.
    switch (value) {
    case 1: current = config->getConfigDownloadPath(); field = ui->CommonInfo_lineEdit; break;
    case 2: current = config->getConfigPicPath(); field = ui->CommonInfo_lineEdit_2; break;
    case 3: current = config->getConfigVideoPath(); field = ui->CommonInfo_lineEdit_4; break;
    default: return;
    }
    if (!mayChange("save folder"))
        return;
    const QString directory = chooseFolderFor(current);
    qDebug() << "directory = " << directory;
    // An empty result means the chooser was cancelled, and nothing changes.
    if (directory.isEmpty())
        return;
    // Snapshots, recordings and downloads would fail later, one by one; say so now instead.
    if (!velkor::folderTakesFiles(directory)) {
        qWarning() << "getSavePath: folder refused, nothing can be written there";
        auto *dialog = new CustomMessageDialog(this);
        dialog->setDialogKind(CUS_MESSAGE_FOLDER_NOT_WRITABLE);
        dialog->show();
        dialog->activateWindow();
        return;
    }
    // value can only be 1, 2 or 3 here, because the switch returned on anything else, so the last
    // branch is recordings.
    if (value == 1)
        config->setConfigDownloadPath(directory);
    else if (value == 2)
        config->setConfigPicPath(directory);
    else
        config->setConfigVideoPath(directory);
    field->clear();
    field->setText(directory);
    field->setCursorPosition(0);
    config->wirteConfig();
}

void CommonInfo::logUpload()
{
    if (!mayChange("log upload"))
        return;
    IOTLogin *session = getIotUser();
    // The session owns its log upload (made on first use); it is looked up at each click.
    auto logUploadOf = [session]() -> DiagnosticsUpload * {
        for (DiagnosticsUpload *u : session->findChildren<DiagnosticsUpload *>(QString(), Qt::FindDirectChildrenOnly))
            if (u->kind() == DiagnosticsUpload::Log)
                return u;
        return nullptr;
    };
    // While an upload is running, a second click gets a notice instead of starting a duplicate
    // request.
    if (DiagnosticsUpload *running = logUploadOf(); running && running->running()) {
        showResult(tr("日志正在上传"), tr("上传结束后会提示结果"));
        return;
    }
    // After the session call the upload is looked up again. If there is none, there is nothing to
    // wait on.
    session->getCloudLogSourceOssToken();
    DiagnosticsUpload *upload = logUploadOf();
    if (!upload)
        return;
    // The upload may end after this page has closed: the result is shown all the same, once.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(upload, &DiagnosticsUpload::finished, session, [once](bool uploaded) {
        QObject::disconnect(*once);
        if (uploaded)
            showResult(tr("日志上传成功"), tr("日志已上传至云端"));
        else
            showResult(tr("日志上传失败"), tr("请检查网络后重试，日志已保留在本地"));
    });
}

void CommonInfo::logBtnChanged(bool value)
{
    if (!mayChange("debug log")) {
        ui->CommonInfo_btn_log->slideBtnrestore(!value);
        return;
    }
    ConfigInfo::GetInstance()->setConfigLogEncryptEnabled(value);
    ui->CommonInfo_btn_log_upload->setVisible(value);
    // adjustSize fits the newly shown button to its text, within its 76 to 200 pixel bounds.
    if (value)
        ui->CommonInfo_btn_log_upload->adjustSize();
}

void CommonInfo::cacheClean()
{
    if (!mayChange("cache clean"))
        return;
    // Each click makes a new dialog. The cleaning runs only when the dialog emits
    // cacheCleanResult, and it is called directly from that emission.
    auto *dialog = new CustomMessageDialog(this);
    dialog->setDialogKind(CUS_MESSAGE_CLEAN_CACHE);
    dialog->show();
    dialog->activateWindow();
    connect(dialog, &CustomMessageDialog::cacheCleanResult, this, &CommonInfo::cleanCaches, Qt::DirectConnection);
}

void CommonInfo::cleanCaches()
{
    // The log file being written stays: removing it would lose every later line of the day.
    auto empty = [](const QString &path) {
        return velkor::emptyCacheFolder(QDir::currentPath(), QDir::current().relativeFilePath(path),
                                        VmsLog::instance()->currentFileName());
    };
    // Both folders are tried even when the first one fails, because each call is its own
    // statement. The notice reports success only when both calls return true.
    const bool logs = empty(QDir::currentPath() + QStringLiteral("/log/"));
    const bool alarms = empty(QDir::currentPath() + QStringLiteral("/UserData/Alarm/"));
    if (logs && alarms)
        showResult(tr("缓存已清理"), tr("日志和报警缓存文件已删除"));
    else
        showResult(tr("缓存未能全部清理"), tr("部分文件无法删除，详情见日志"));
}

void CommonInfo::deleteDirectoryContents(const QString &path)
{
    // Does the same cleaning as one step of cleanCaches, but drops the result and shows no notice.
    velkor::emptyCacheFolder(QDir::currentPath(), QDir::current().relativeFilePath(path),
                             VmsLog::instance()->currentFileName());
}
