#pragma once
// The local-account login dialog. Start-up builds it hidden and nothing shows it; its working
// part is the start check, which starts the stored cloud login when the user asked for
// automatic login, and the client-update check that follows that login's first answer.
#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class MainVms;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class LoginPage : public QWidget
{
    Q_OBJECT
public:
    explicit LoginPage(QWidget *parent = nullptr);
    ~LoginPage() override;

    // The check 5 s after start; always 0, so start-up shows the cloud login window.
    int isAllowCreateVms();

    void initButton();
    void initLabels();
    void initCheckBox();
    void initLineEdit();
    void initUi();
    void initWidget();
    void connectLoginMainvms(MainVms *mainVms);
    bool eventFilter(QObject *watched, QEvent *event) override;

    // What an update reply asks for: show the update dialog or not, and with what.
    struct UpdateOffer
    {
        bool show = false;
        bool forced = false;
        QString versionId;
        QString upgradeUrl;
        QString des;
        QString sha256; // the package's published digest: Install waits for a match
    };
    // Reads {"result": {"versionId", "upgradeUrl", "upgradeRequire", "des"}}; a version the user
    // put off is not offered again unless the update is forced.
    static UpdateOffer evaluateUpdateReply(const QByteArray &reply, const QString &delayedVersion);

    QLineEdit *accountEdit() const { return m_account; }
    QLineEdit *passwordEdit() const { return m_password; }
    QCheckBox *autoLoginBox() const { return m_autoLoginBox; }
    QCheckBox *rememberBox() const { return m_rememberBox; }
    QPushButton *loginButton() const { return m_loginBtn; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *firstLoginLabel() const { return m_firstLogin; }
    bool autoLoginFlag() const { return m_isAutoLogin; }
    bool rememberFlag() const { return m_isPassRemember; }

signals:
    void isAccountPasswordRight();
    void isCloseLogin();
    void vmsSoftWareUpdateSuccess(QString str);
    void vmsCheckUpdate();

public slots:
    void isSureLogin();
    void closeWgt();
    void changeCheckBoxStatus(int value);
    void changeCheckBoxStatus_2(int value);
    void vmsSoftWareUpdate(QString str);
    void vmsCheckUpdateVoid();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void buildForm();
    void showNotice(int kind);
    void startStoredCloudLogin(std::function<void(int)> callback);

    QWidget *m_panel = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QLabel *m_firstLogin = nullptr;
    QLabel *m_accountLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_autoLoginBox = nullptr;
    QCheckBox *m_rememberBox = nullptr;
    QPushButton *m_loginBtn = nullptr;

    QString m_accountText;
    QString m_passwordText;
    bool m_isAutoLogin = false;
    bool m_isPassRemember = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
