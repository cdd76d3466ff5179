#pragma once
// The client-update dialog, one per process. Held here with its final name and the calls the
// start check makes until the client update is built.
#include <QString>
#include <QWidget>

class VmsUpdateDialog : public QWidget
{
    Q_OBJECT
public:
    static VmsUpdateDialog *GetInstance();

    void setDesText(const QString &text) { m_des = text; }
    void setForceUpgrade(bool flag) { m_force = flag; }
    void setUpgradeUrl(const QString &url, const QString &versionId)
    {
        m_url = url;
        m_version = versionId;
    }

signals:
    // The user refused an update marked as forced.
    void updateForceUpgradeCancel();

private:
    VmsUpdateDialog();

    QString m_des;
    QString m_url;
    QString m_version;
    bool m_force = false;
};
