#include "devicetree.h"

DeviceTree::DeviceTree(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("DeviceTree");
    setAttribute(Qt::WA_StyledBackground);
}
