#pragma once
// Reads a window's style sheets from "./qss/" and applies them, joined in list order.
// Same joining rule as the shared style-sheet manager: a missing file adds nothing.
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace velkor {

QString joinStyleSheets(const QStringList &paths);
void applyStyleSheets(const QList<QWidget *> &widgets, const QStringList &paths);

// The application font at a pixel size. Plain QFont for now: the shared font object that loads
// the application typeface is owned by the language and style services.
QFont appFont(int pixels);

// The drop shadow every frameless pop-up draws on its inner panel.
void addPanelShadow(QWidget *panel, QObject *owner);

} // namespace velkor
