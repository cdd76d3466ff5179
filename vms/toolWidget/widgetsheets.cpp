#include "widgetsheets.h"

#include <QFile>
#include <QGraphicsDropShadowEffect>
#include <QWidget>

namespace velkor {

QString joinStyleSheets(const QStringList &paths)
{
    QString text;
    for (const QString &path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

void applyStyleSheets(const QList<QWidget *> &widgets, const QStringList &paths)
{
    const QString text = joinStyleSheets(paths);
    for (QWidget *w : widgets)
        if (w)
            w->setStyleSheet(text);
}

QFont appFont(int pixels)
{
    QFont font;
    font.setPixelSize(pixels);
    return font;
}

void addPanelShadow(QWidget *panel, QObject *owner)
{
    auto *shadow = new QGraphicsDropShadowEffect(owner);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(38, 78, 119, 127));
    shadow->setBlurRadius(10);
    panel->setGraphicsEffect(shadow);
}

} // namespace velkor
