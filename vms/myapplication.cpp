/*
 * Emits mouseMoveSignal for every mouse-move event, whatever its receiver, then lets QApplication
 * deliver the event as usual.
 */
#include "myapplication.h"

#include <QEvent>

MyApplication::MyApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool MyApplication::notify(QObject *receiver, QEvent *event)
{
    if (event->type() == QEvent::MouseMove)
        emit mouseMoveSignal();
    return QApplication::notify(receiver, event);
}

void MyApplication::toEmitMouseMoveSignal()
{
    emit mouseMoveSignal();
}
