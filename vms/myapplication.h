#pragma once
#include <QApplication>

// The application object: every event passes through notify(), which reports mouse movement
// so the idle timer can tell the user is still there.
class MyApplication : public QApplication
{
    Q_OBJECT
public:
    MyApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Emits mouseMoveSignal(); nothing in the client calls it.
    void toEmitMouseMoveSignal();

signals:
    void mouseMoveSignal();
};
