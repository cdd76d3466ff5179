/*
 * Thin helpers: each style-sheet call uses a fresh QssManager, and fonts start from the CustomFont
 * singleton.
 */
#include "widgetsheets.h"

#include "10_CameraSetting/customfont.h"
#include "toolWidget/qssmanager.h"

#include <QGraphicsDropShadowEffect>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace velkor {

QString joinStyleSheets(const QStringList &paths)
{
    return QssManager().mergeMultipleQssFiles(paths);
}

void applyStyleSheets(const QList<QWidget *> &widgets, const QStringList &paths)
{
    QssManager().applyQssToWidgets(widgets, paths);
}

QFont appFont(int pixels)
{
    QFont font;
    // Copies the current application font, so only the pixel size differs.
    CustomFont::GetInstance()->getCurrentFont(&font);
    font.setPixelSize(pixels);
    return font;
}

void useWindowsStyle(QWidget *widget)
{
    // If the style cannot be created, the widget keeps its current style.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows"))) {
        style->setParent(widget);
        widget->setStyle(style);
    }
}

void addPanelShadow(QWidget *panel, QObject *owner)
{
    auto *shadow = new QGraphicsDropShadowEffect(owner);
    shadow->setOffset(0, 0);
    // A centred bluish shadow at about half opacity, alpha 127 of 255.
    shadow->setColor(QColor(38, 78, 119, 127));
    shadow->setBlurRadius(10);
    panel->setGraphicsEffect(shadow);
}

} // namespace velkor
