#pragma once
// The about page of the client settings window: the client's version, the open-source licence
// text, and the check for a newer client, which hands an offer to the update dialog.
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QTimer;

class AboutInfo : public QWidget
{
    Q_OBJECT
public:
    explicit AboutInfo(QWidget *parent = nullptr);
    ~AboutInfo() override;

    // How long a query may stay unanswered before the button works again.
    static constexpr int kQueryTimeoutMs = 30000;

    bool isBusy() const { return m_busy; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *licenceButton() const { return m_licence; }
    QPushButton *updateButton() const { return m_check; }
    QLabel *versionLabel() const { return m_version; }

    // Takes an answer as the session hands it over (code and text), as the query's callback does.
    void takeAnswer(int code, const QByteArray &text);

signals:
    void sendCloseClientPage();
    void vmsSoftWareUpdateSuccess();

public slots:
    void vmsUpgrade();
    void analysisVmsSoftWareUpdateStr();
    void showLicence();

private:
    void initForm();

    bool m_busy = false;
    int m_code = 0;
    QString m_answer;
    int m_query = 0; // an answer to a query that timed out is dropped
    QTimer *m_timeout = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_title = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_versionTitle = nullptr;
    QLabel *m_version = nullptr;
    QPushButton *m_licence = nullptr;
    QPushButton *m_check = nullptr;
};
