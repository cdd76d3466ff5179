#pragma once
// Reads style sheets from disk (normally "./qss/<Class>.qss"), joins them in order and applies
// the text to widgets. A short-lived helper with no state of its own.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

class QssManager : public QObject
{
    Q_OBJECT
public:
    explicit QssManager(QObject *parent = nullptr);

    void applyQssToWidgets(const QList<QWidget *> &widgets, const QStringList &qssPaths);
    QString mergeMultipleQssFiles(const QStringList &qssPaths);
    // The whole text of one sheet; a file that cannot be opened gives an empty text.
    QString mergeQssFiles(const QString &qssPath);
};
