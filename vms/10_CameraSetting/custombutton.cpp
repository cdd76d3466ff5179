/*
 * Side-bar buttons join a QButtonGroup under an id and restyle themselves on every click in the
 * group: the button whose id was clicked takes the orange sheet, and every other button takes the
 * transparent one. Each button keeps its whole text, shows it cut to fit, and offers the whole
 * text as its tool tip.
 */
#include "custombutton.h"

#include <QButtonGroup>
#include <QEvent>
#include <QIcon>

const char *const CustomButton::kSelectedSheet =
    "QPushButton{background-color:#FEA403; color:#FFFFFF; border:none; border-radius: 8px;}"
    "QPushButton:hover{background-color:#FEA403; color:#FFFFFF; border:none; border-radius: 8px;}";
const char *const CustomButton::kUnselectedSheet =
    "QPushButton{background-color:transparent; color:#DDDDDD; border:none; border-radius: 8px;}"
    "QPushButton:hover{background-color:#FEA403; color:#FFFFFF; border:none; border-radius: 8px;}";
// Icon entries start with this sheet and, like every button, lose it at the first click in the
// group.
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
    m_fullText = text;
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
    m_fullText = text;
    setStyleSheet(kUnselectedSheet);
    finish();
}

// The fixed size is set before fitText, so the first cut uses the 180 px width. A button without a
// group is never restyled by clicks.
void CustomButton::finish()
{
    setFixedSize(180, 42);
    setFlat(true);
    fitText();
    if (!m_group)
        return;
    m_group->addButton(this, m_id);
    connect(m_group, &QButtonGroup::idClicked, this, &CustomButton::setPushButtonClickBackground);
    // Every button forwards the clicked id, so one click emits sendBtnIndex once per button in the
    // group.
    connect(m_group, &QButtonGroup::idClicked, this, &CustomButton::sendBtnIndex);
}

void CustomButton::setPushButtonClickBackground(int index)
{
    setStyleSheet(index == m_id ? kSelectedSheet : kUnselectedSheet);
}

void CustomButton::setFullText(const QString &text)
{
    m_fullText = text;
    fitText();
}

// Example: at 180 px with a 24 px icon the text gets 180 - 16 - 28 = 136 px; without an icon it
// gets 164 px.
void CustomButton::fitText()
{
    // The label's room: the button less a small inset at each end and the icon with its gap.
    const int room = width() - 16 - (icon().isNull() ? 0 : iconSize().width() + 4);
    QPushButton::setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, room));
    setToolTip(m_fullText);
}

void CustomButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // A font set after construction, as buildSideBar does, changes the text width, so the text is
    // cut again.
    if (event->type() == QEvent::FontChange)
        fitText();
}

void CustomButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    fitText();
}

void CustomButton::setButtonSize(int maxWidth, int maxHeight, int minWidth, int minHeight)
{
    setMaximumSize(maxWidth, maxHeight);
    setMinimumSize(minWidth, minHeight);
}
