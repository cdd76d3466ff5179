#pragma once
// The client-update offer, one per process: the version's description, Upgrade and Later (or
// Close for a forced update). Upgrade downloads the package into "UserData/VMS_UPGRADE/" below
// the working directory; Install is offered only once the package matches its published
// SHA-256, and then shows the package's folder and ends the client. Nothing downloaded is run.
#include "hv_compat.h"

#include <QString>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QLabel;
class QPushButton;
class QScrollArea;
class VmsUpgradeDownloading;

class VmsUpdateDialog : public QWidget
{
    Q_OBJECT
public:
    static VmsUpdateDialog *GetInstance();

    void setDesText(const QString &text);
    void setForceUpgrade(bool flag);
    // Stores the offer; with an address, empties the package folder and names the package after
    // the version id (refused unless it is a plain file name). digest: the published SHA-256.
    void setUpgradeUrl(const QString &url, const QString &versionId, const QString &digest = QString());

    static QString packageFolder();
    QString packagePath() const { return m_path; }
    bool isDownloading() const { return m_downloading; }
    bool isForced() const { return m_force; }
    VmsUpgradeDownloading *progressDialog() const { return m_progress; }
    QLabel *descriptionLabel() const { return m_des; }
    QPushButton *cancelButton() const { return m_cancelBtn; }
    QPushButton *upgradeButton() const { return m_okBtn; }

signals:
    void updateForceUpgradeCancel();
    void updateCancel();
    void vmsUpdateDownloadSuccess();
    void vmsUpdateDownloadFailed();
    void vmsUpdateDownloadReceived(double bytesReceivedRate);

public slots:
    void openExeFile();
    void vmsUpdateDownloadFailedVoid();
    void vmsUpdateDownloadReceivedVoid(double rate);
    void updateCancelVoid();
    void VmsUpdateStart();
    void VmsUpdateCancel();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    VmsUpdateDialog();
    void initForm();
    void initButton();
    void downloadFinished(int generation, int code);

    QGraphicsDropShadowEffect *m_shadow = nullptr;
    VmsUpgradeDownloading *m_progress = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_des = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_okBtn = nullptr;
    QString m_url;
    QString m_path;
    QString m_version;
    QString m_digest;
    HttpRequestPtr m_request;
    int m_generation = 0; // completions of an earlier or cancelled download are dropped
    bool m_downloading = false;
    bool m_force = false;
    bool m_verified = false;
};
