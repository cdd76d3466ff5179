#pragma once
// Helpers the tile-control tests share: the names of the widgets in a row layout, in order, and
// the resource path of the icon a button shows.
#include <QLayout>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace tilectl_test {

inline QStringList rowNames(QLayout *row)
{
    QStringList names;
    for (int i = 0; i < row->count(); ++i)
        if (QWidget *w = row->itemAt(i)->widget())
            names << w->objectName();
    return names;
}

inline QString iconOf(const QWidget *owner, const char *button)
{
    auto *b = owner->findChild<QPushButton *>(QString::fromLatin1(button));
    return b ? b->property("iconPath").toString() : QStringLiteral("<no button>");
}

inline QPushButton *button(const QWidget *owner, const char *name)
{
    return owner->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace tilectl_test
