#pragma once
// The shop view's web page: remembers the address of the last main-frame navigation, which the
// shop page opens in the desktop's browser on request.
#include <QString>
#include <QWebEnginePage>

class CustomWebEnginePage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit CustomWebEnginePage(QObject *parent = nullptr);
    ~CustomWebEnginePage() override;

    // Text of the last main-frame navigation request; empty before the first.
    QString currentUrl() const { return m_currentUrl; }

signals:
    // Declared for the shop page; nothing emits it.
    void openUrlSignal(QString url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    QString m_currentUrl;
};
