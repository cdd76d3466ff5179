#include "pbvideowindows.h"

PbVideoWindows::PbVideoWindows(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("PbVideoWindows");
    setAttribute(Qt::WA_StyledBackground);
}
