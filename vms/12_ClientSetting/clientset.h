#pragma once
// The client settings window. Held here with its final name and its idle-stop signal until the
// client settings are built; it deletes itself when closed.
#include <QWidget>

class ClientSet : public QWidget
{
    Q_OBJECT
public:
    explicit ClientSet(QWidget *parent = nullptr);

signals:
    void OperationBtnChangedSignal(bool flag);
};
