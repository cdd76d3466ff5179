#include "videowindows.h"

videowindows::videowindows(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("videowindows");
    setAttribute(Qt::WA_StyledBackground);
}
