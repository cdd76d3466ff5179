/*
 * Runs the update offer apart from the download itself: the single instance, the package path, the
 * choice between Later and Close, and what Install does. setUpgradeUrl must come before
 * VmsUpdateStart, because it fixes m_path and the digest that the download and its check use, and
 * resets m_verified, which openExeFile requires.
 */
#include "vmsupdatedialog.h"

#include "updateoffer.h"
#include "vmsupgradedownloading.h"
#include "13_LoginPage/iotlogin.h"
#include "config/configinfo.h"
#include "toolWidget/widgetsheets.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <mutex>

VmsUpdateDialog *VmsUpdateDialog::GetInstance()
{
    static std::once_flag once;
    static VmsUpdateDialog *instance = nullptr;
    // call_once creates the instance once even if several threads ask at the same time; it is
    // never deleted.
    std::call_once(once, [] { instance = new VmsUpdateDialog; });
    return instance;
}

VmsUpdateDialog::VmsUpdateDialog()
{
    initForm();
    initButton();
    velkor::applyStyleSheets({this}, {"./qss/VmsUpdateDialog.qss", "./qss/setting.qss"});
}

QString VmsUpdateDialog::packageFolder()
{
    // Relative to the working directory at the time of the call; the trailing slash lets a file
    // name be appended directly.
    return QDir::currentPath() + "/UserData/VMS_UPGRADE/";
}

void VmsUpdateDialog::setDesText(const QString &text)
{
    m_des->setText(text);
}

void VmsUpdateDialog::setForceUpgrade(bool flag)
{
    m_force = flag;
    m_cancelBtn->setText(flag ? tr("关闭") : tr("以后再说"));
}

void VmsUpdateDialog::setUpgradeUrl(const QString &url, const QString &versionId, const QString &digest)
{
    m_url = url;
    m_version = versionId;
    m_digest = digest;
    // A new offer: the package and check of an earlier one do not carry over.
    m_verified = false;
    m_path.clear();
    // With no address m_path stays empty, so VmsUpdateStart refuses to download.
    if (url.isEmpty())
        return;
    if (!velkor::update::validVersionId(versionId)) {
        // The id names a file: anything but a plain name could write outside the folder.
        qWarning() << "update version id refused, no package path";
        m_path.clear();
        return;
    }
    const QString folder = packageFolder();
    QDir dir(folder);
    if (dir.exists()) {
        qDebug() << "Directory already exists:" << folder;
        // Removes the files of earlier offers, so the folder holds at most the package of this one
        // once it is fetched.
        velkor::update::clearDirectory(folder);
    } else if (dir.mkpath(QStringLiteral("."))) {
        qDebug() << "Directory created:" << folder;
    } else {
        qWarning() << "Failed to create directory:" << folder;
    }
    m_path = folder + versionId + ".pkg";
    qDebug() << "downloadSaveUrl" << m_path;
}

void VmsUpdateDialog::openExeFile()
{
    if (!m_verified) {
        qWarning() << "install refused: package not checked";
        return;
    }
    qDebug() << "打开安装文件" << m_path;
    // The package is shown, never run: the user starts the installer from its folder.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(packageFolder()))) {
        qWarning() << "the package folder could not be opened";
        m_progress->showProblem(tr("无法打开安装包所在的文件夹：%1").arg(QDir::toNativeSeparators(packageFolder())));
        return;
    }
    // Leaves the user a second to see the folder; with getIotUser() as context, the call is
    // dropped if that object is destroyed first.
    QTimer::singleShot(1000, getIotUser(), [] { emit getIotUser()->closeVelkorVms(); });
}

void VmsUpdateDialog::VmsUpdateCancel()
{
    // A forced update records no delay: the caller decides what closing means.
    if (m_force) {
        hide();
        emit updateForceUpgradeCancel();
        return;
    }
    if (m_downloading)
        return;
    // Records the version as put off, then hides; while a download runs, Later does nothing.
    ConfigInfo::GetInstance()->setConfigIsDelayUpgrade(m_version);
    hide();
}

void VmsUpdateDialog::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open while a download runs or the update is forced.
    if (m_downloading || m_force)
        event->ignore();
    else
        event->accept();
}
