#include "clientset.h"

ClientSet::ClientSet(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("ClientSet");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::Window);
    resize(800, 600);
}
