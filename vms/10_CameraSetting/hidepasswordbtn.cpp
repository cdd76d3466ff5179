/*
 * Swaps the eye icon and emits the show signal on press and the hide signal on release, without
 * the base button's handling.
 */
#include "hidepasswordbtn.h"

#include <QIcon>

HidePasswordBtn::HidePasswordBtn(QWidget *parent)
    : QPushButton(parent)
{
}

void HidePasswordBtn::mousePressEvent(QMouseEvent *)
{
    setIcon(QIcon(":/image/display_password.png"));
    emit DisplayPasswordSignals();
}

void HidePasswordBtn::mouseReleaseEvent(QMouseEvent *)
{
    setIcon(QIcon(":/image/hide_password.png"));
    emit HidePasswordSignals();
}
