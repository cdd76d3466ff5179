/*
 * Joins the sheets in the order given, with a file that cannot be opened adding nothing, and sets
 * the joined text on each non-null widget, replacing any sheet it had.
 */
#include "qssmanager.h"

#include "apphome.h"

#include <QFile>
#include <QTextStream>
#include <QWidget>

QssManager::QssManager(QObject *parent) : QObject(parent) {}

void QssManager::applyQssToWidgets(const QList<QWidget *> &widgets, const QStringList &qssPaths)
{
    const QString text = mergeMultipleQssFiles(qssPaths);
    for (QWidget *widget : widgets) {
        if (widget)
            widget->setStyleSheet(text);
    }
}

QString QssManager::mergeMultipleQssFiles(const QStringList &qssPaths)
{
    QString text;
    for (const QString &path : qssPaths)
        text += mergeQssFiles(path);
    return text;
}

QString QssManager::mergeQssFiles(const QString &qssPath)
{
    // The path is first resolved through velkor::resourcePath, and the text is then decoded as
    // UTF-8.
    QFile file(velkor::resourcePath(qssPath));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    const QString text = stream.readAll();
    file.close();
    return text;
}
