#include "vmsupdatedialog.h"

VmsUpdateDialog *VmsUpdateDialog::GetInstance()
{
    static VmsUpdateDialog *instance = new VmsUpdateDialog;
    return instance;
}

VmsUpdateDialog::VmsUpdateDialog()
{
    setObjectName("VmsUpdateDialog");
    resize(520, 360);
}
