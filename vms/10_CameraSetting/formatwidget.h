#pragma once
// A stand-alone format confirmation window. The storage page asks through the common
// confirmation box instead; this one is kept for pages that want their own.
#include <QWidget>

class FormatWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FormatWidget(QWidget *parent = nullptr);

signals:
    void sureFormat();

public slots:
    void canelForamt();
};

// The stream settings page: an empty form nothing places yet.
class StreamSet : public QWidget
{
    Q_OBJECT
public:
    explicit StreamSet(QWidget *parent = nullptr);
};
