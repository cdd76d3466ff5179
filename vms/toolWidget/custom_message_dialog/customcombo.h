/*
 * Declares the drop-down. Clicks on the switch and sign-out buttons become displayLoginPage and
 * toRestart, and collapsed() reports whether the drop-down is currently closed.
 */
#pragma once
// A small account drop-down: switch account or log out.
#include <QWidget>

class QPushButton;

class CustomCombo : public QWidget
{
    Q_OBJECT
public:
    explicit CustomCombo(QWidget *parent = nullptr);
    void initUi();
    bool collapsed() const { return m_collapsed; }
    QPushButton *switchButton() const { return m_switch; }
    QPushButton *signOutButton() const { return m_signOut; }

signals:
    void displayLoginPage();
    void toRestart();

public slots:
    void hideSelectWidget();
    void isSureSwitchAccount();
    void isSureSignOut();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPushButton *m_switch = nullptr;
    QPushButton *m_signOut = nullptr;
    // Starts true, matching the hidden state that initUi sets.
    bool m_collapsed = true;
};
