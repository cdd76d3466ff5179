#pragma once
// An eye button that shows a password only while it is held down.
#include <QPushButton>

class HidePasswordBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit HidePasswordBtn(QWidget *parent = nullptr);

signals:
    void HidePasswordSignals();
    void DisplayPasswordSignals();

protected:
    // The base handling is skipped on purpose: no clicked() and no pressed look.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
