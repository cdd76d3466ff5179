#include "custombutton.h"

#include <QButtonGroup>
#include <QIcon>

const char *const CustomButton::kSelectedSheet =
    "QPushButton{background-color:#FEA403; color:#FFFFFF; border:none; border-radius: 8px;}"
    "QPushButton:hover{background-color:#FEA403; color:#FFFFFF; border:none; border-radius: 8px;}";
const char *const CustomButton::kUnselectedSheet =
    "QPushButton{background-color:transparent; color:#DDDDDD; border:none; border-radius: 8px;}"
    "QPushButton:hover{background-color:#FEA403; color:#FFFFFF; border:none; border-radius: 8px;}";
const char *const CustomButton::kIconSheet =
    "QPushButton{background-color:rgba(236, 239, 243, 0);border-style:none;color:black;"
    "background:transparent;border-width:0px;}"
    "QPushButton:hover{background-color:rgba(236, 239, 243, 0.5); border-radius: 8px;}";

CustomButton::CustomButton(QWidget *parent, QButtonGroup *group, const QString &text,
                           const QString &iconPath, int id)
    : QPushButton(parent)
    , m_group(group)
    , m_id(id)
{
    setText(text);
    setStyleSheet(kIconSheet);
    QIcon icon;
    icon.addFile(iconPath, QSize(), QIcon::Normal, QIcon::Off);
    setIcon(icon);
    finish();
}

CustomButton::CustomButton(QWidget *parent, QButtonGroup *group, const QString &text, int id)
    : QPushButton(parent)
    , m_group(group)
    , m_id(id)
{
    setText(text);
    setStyleSheet(kUnselectedSheet);
    finish();
}

void CustomButton::finish()
{
    setFixedSize(180, 42);
    setFlat(true);
    if (!m_group)
        return;
    m_group->addButton(this, m_id);
    connect(m_group, &QButtonGroup::idClicked, this, &CustomButton::setPushButtonClickBackground);
    connect(m_group, &QButtonGroup::idClicked, this, &CustomButton::sendBtnIndex);
}

void CustomButton::setPushButtonClickBackground(int index)
{
    setStyleSheet(index == m_id ? kSelectedSheet : kUnselectedSheet);
}

void CustomButton::setButtonSize(int maxWidth, int maxHeight, int minWidth, int minHeight)
{
    setMaximumSize(maxWidth, maxHeight);
    setMinimumSize(minWidth, minHeight);
}
