/*
 * Declares a popup that hides itself after each show, and the accessor that creates it on first
 * use.
 */
#pragma once
// A short-lived "account bound" popup; one per process.
#include <QWidget>

class LimitedLineQLabel;

class IotSuccessCombo : public QWidget
{
    Q_OBJECT
public:
    explicit IotSuccessCombo(QWidget *parent = nullptr);
    void initUi();
    void setVisible(bool visible) override;
    LimitedLineQLabel *label() const { return m_label; }

private:
    QWidget *m_panel = nullptr;
    LimitedLineQLabel *m_label = nullptr;
};

IotSuccessCombo *getIotSuccessCombo();
