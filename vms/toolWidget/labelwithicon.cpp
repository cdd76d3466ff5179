/*
 * Lays out a fixed-size icon label and a text label side by side, 8 pixels apart by default. The
 * text is run through the translator under the "LabelWithIcon" context. An empty icon path hides
 * the icon, leaving only the text.
 */
#include "labelwithicon.h"

#include "toolWidget/widgetsheets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

LabelWithIcon::LabelWithIcon(QWidget *parent, const QString &text, const QString &iconPath)
    : QWidget(parent)
    , m_text(text)
    , m_iconPath(iconPath)
{
    m_textLabel = new QLabel(this);
    m_textLabel->setObjectName("label_text");
    m_textLabel->setContentsMargins(0, 0, 0, 1);
    m_iconLabel = new QLabel(this);
    velkor::applyStyleSheets({m_textLabel}, {"./qss/LabelWithIcon.qss"});
    m_iconLabel->setFixedSize(12, 12);
    // Shows a space until a caller gives the real text.
    SetText(QStringLiteral(" "));
    SetIcon(iconPath);

    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(m_spacing);
    m_layout->addWidget(m_iconLabel);
    m_layout->addWidget(m_textLabel);
}

void LabelWithIcon::SetText(const QString &text)
{
    m_text = text;
    // The text is its own translation key; without a translation it shows unchanged.
    m_textLabel->setText(QCoreApplication::translate("LabelWithIcon", text.toUtf8().constData()));
}

void LabelWithIcon::SetIcon(const QString &path)
{
    m_iconPath = path;
    // The hidden icon takes no space in the layout, so the text moves to the left edge.
    if (path.isEmpty()) {
        m_iconLabel->hide();
        return;
    }
    // The pixmap is scaled to the icon label's size at this moment, ignoring its aspect ratio; a
    // later setIconSize resizes the label but does not rescale this pixmap.
    m_iconLabel->setPixmap(QPixmap(path).scaled(m_iconLabel->size(), Qt::IgnoreAspectRatio,
                                                Qt::FastTransformation));
    m_iconLabel->show();
}

void LabelWithIcon::setIconSize(int width, int height)
{
    m_iconLabel->setFixedSize(width, height);
}

// This hides QWidget::setStyleSheet rather than overriding it, so a call through a QWidget pointer
// styles the whole widget instead.
void LabelWithIcon::setStyleSheet(const QString &sheet)
{
    m_textLabel->setStyleSheet(sheet);
}

void LabelWithIcon::setSpacing(int spacing)
{
    m_spacing = spacing;
    m_layout->setSpacing(spacing);
}
