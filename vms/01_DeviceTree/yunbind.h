#pragma once
// The hint both device trees show when the cloud account has no device.
#include <QWidget>

class QLabel;

class YunBind : public QWidget
{
    Q_OBJECT
public:
    explicit YunBind(QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }

private:
    QLabel *m_label = nullptr;
};
