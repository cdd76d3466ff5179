#pragma once
// Shorthands the common widgets use over the style-sheet manager and the font singleton.
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace velkor {

QString joinStyleSheets(const QStringList &paths);
void applyStyleSheets(const QList<QWidget *> &widgets, const QStringList &paths);

// A copy of the application font at a pixel size.
QFont appFont(int pixels);

// Gives a widget the plain "Windows" style, owned by the widget (setStyle does not take it).
void useWindowsStyle(QWidget *widget);

// The drop shadow every frameless pop-up draws on its inner panel.
void addPanelShadow(QWidget *panel, QObject *owner);

} // namespace velkor
