#pragma once
// The download window of a client update: a progress bar, a status line and, once the package
// is complete and checked, Install and Cancel.
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class VmsUpgradeDownloading : public QWidget
{
    Q_OBJECT
public:
    explicit VmsUpgradeDownloading(QWidget *parent = nullptr);

    // 0 starts afresh (buttons hidden); 100 is the checked package (Install offered).
    void setValue(int v);
    // A status the user must read instead of Install: only Cancel is offered.
    void showProblem(const QString &text);

    QLabel *statusLabel() const { return m_status; }
    QProgressBar *progressBar() const { return m_bar; }
    QPushButton *installButton() const { return m_install; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void install();

public slots:
    void installCancel();

private:
    QLabel *m_heading = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_install = nullptr;
};
