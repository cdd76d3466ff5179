#pragma once
// The entries of a translation file as lupdate left it, read for the checks of the tests.
#include <QString>
#include <QStringList>
#include <QVector>

struct TsEntry
{
    QString context;
    QString source;
    QString comment;      // disambiguation
    QString type;         // "", "unfinished", "vanished" or "obsolete"
    QStringList forms;    // one text, or the plural forms
    bool numerus = false;
    bool verbatim = false; // marked "//~ verbatim <why>" in the code: shown as written

    QString key() const;   // context, source and comment: what names an entry
    QString where() const; // for messages
};

struct TsFile
{
    QString language;
    QVector<TsEntry> entries;
    QString error; // empty when the file was read whole
};

TsFile readTsFile(const QString &path);

// "%1".."%99" and "%n" as they occur in a text, sorted, each once.
QStringList placeholders(const QString &text);
// True when the text holds a Han (Chinese) character.
bool hasHan(const QString &text);
