#pragma once
// The cloud login's failure toast: a borderless strip with a warning icon and one line of text,
// shown over the login window and hidden 5 s after it was last shown. One per process.
#include <QWidget>

class LimitedLineQLabel;
class QLabel;
class QTimer;

class IotFallCombo : public QWidget
{
    Q_OBJECT
public:
    explicit IotFallCombo(QWidget *parent = nullptr);
    ~IotFallCombo() override;

    // true shows the toast and restarts the 5 s countdown; false hides it.
    void setVisible(bool visible) override;

    LimitedLineQLabel *textLabel() const { return m_text; }
    QTimer *hideTimer() const { return m_hideTimer; }

    static const int kHideAfterMs = 5000;

private:
    void initUi();

    LimitedLineQLabel *m_text = nullptr;
    QLabel *m_icon = nullptr;
    QWidget *m_panel = nullptr;
    QTimer *m_hideTimer = nullptr;
};

IotFallCombo *getIotFallCombo();
