// The translation files against the code: lupdate runs over the client's sources into a copy of
// each file, and every text the code shows must have a finished entry there, no entry may
// outlive its text, and translations keep the placeholders their patterns are filled through.
// A text the code marks "//~ verbatim <why>" (a brand name, a shortcut) is shown as written.
#include "ts_report.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

namespace {

struct Updated
{
    TsFile before; // as checked in
    TsFile after;  // after lupdate over the sources
    QString lupdateOutput;
    QString failure; // lupdate did not run or a file could not be read
};

const Updated &updated(const QString &name)
{
    static std::map<QString, Updated> cache;
    auto found = cache.find(name);
    if (found != cache.end())
        return found->second;
    Updated &u = cache[name];
    const QString checkedIn = QStringLiteral(VELKOR_SOURCE_DIR "/vms/translations/%1.ts").arg(name);
    QTemporaryDir dir;
    const QString copy = dir.filePath(name + QStringLiteral(".ts"));
    if (!dir.isValid() || !QFile::copy(checkedIn, copy)) {
        u.failure = QStringLiteral("cannot copy ") + checkedIn;
        return u;
    }
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(VELKOR_LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"),
                   QStringLiteral("@" VELKOR_TR_SOURCES), QStringLiteral("-ts"), copy});
    if (!lupdate.waitForFinished(120000) || lupdate.exitStatus() != QProcess::NormalExit
        || lupdate.exitCode() != 0) {
        u.failure = QStringLiteral("lupdate failed: ") + QString::fromUtf8(lupdate.readAll());
        return u;
    }
    u.lupdateOutput = QString::fromUtf8(lupdate.readAll());
    u.before = readTsFile(checkedIn);
    u.after = readTsFile(copy);
    if (!u.before.error.isEmpty())
        u.failure = checkedIn + QStringLiteral(": ") + u.before.error;
    else if (!u.after.error.isEmpty())
        u.failure = copy + QStringLiteral(": ") + u.after.error;
    return u;
}

bool gone(const TsEntry &e)
{
    return e.type == QLatin1String("vanished") || e.type == QLatin1String("obsolete");
}

std::string report(const QStringList &problems)
{
    return QStringLiteral("%1 problem(s):\n  %2").arg(problems.size()).arg(problems.join(QStringLiteral("\n  "))).toStdString();
}

class TranslationFile : public testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        u = &updated(QString::fromLatin1(GetParam()));
        ASSERT_TRUE(u->failure.isEmpty()) << u->failure.toStdString();
        ASSERT_FALSE(u->after.entries.isEmpty());
    }
    bool chinese() const { return u->after.language.startsWith(QLatin1String("zh")); }
    const Updated *u = nullptr;
};

// A warning means lupdate put texts under a context the program does not look up (a tr() outside
// a Q_OBJECT class, a class it could not resolve).
TEST_P(TranslationFile, LupdateReadsTheSourcesWithoutWarnings)
{
    QStringList warnings;
    for (const QString &line : u->lupdateOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("Updating")) && !line.startsWith(QLatin1Char(' ')))
            warnings << line;
    }
    EXPECT_TRUE(warnings.isEmpty()) << report(warnings);
}

TEST_P(TranslationFile, EveryTextOfTheCodeHasAFinishedEntry)
{
    QHash<QString, const TsEntry *> before;
    for (const TsEntry &e : u->before.entries)
        before.insert(e.key(), &e);
    QStringList problems;
    for (const TsEntry &e : u->after.entries) {
        if (gone(e))
            continue;
        if (!before.contains(e.key()))
            problems << QStringLiteral("missing: ") + e.where();
        else if (e.type == QLatin1String("unfinished"))
            problems << QStringLiteral("unfinished: ") + e.where();
        else if (e.forms.isEmpty() || e.forms.contains(QString()))
            problems << QStringLiteral("empty: ") + e.where();
    }
    EXPECT_TRUE(problems.isEmpty()) << report(problems);
}

TEST_P(TranslationFile, NoEntryOutlivesItsText)
{
    QStringList problems;
    for (const TsEntry &e : u->after.entries) {
        if (gone(e))
            problems << e.type + QStringLiteral(": ") + e.where();
    }
    EXPECT_TRUE(problems.isEmpty()) << report(problems);
}

// Counts, times and names reach a text through its pattern: a translation that loses "%1" shows
// the bare pattern, one that invents "%2" shows the marker.
TEST_P(TranslationFile, TranslationsKeepThePatternsPlaceholders)
{
    QStringList problems;
    for (const TsEntry &e : u->after.entries) {
        if (gone(e) || e.type == QLatin1String("unfinished"))
            continue;
        QStringList wanted = placeholders(e.source);
        if (e.numerus)
            wanted.removeAll(QStringLiteral("%n")); // a plural form may spell its number out
        for (const QString &form : e.forms) {
            QStringList got = placeholders(form);
            if (e.numerus)
                got.removeAll(QStringLiteral("%n"));
            if (got != wanted)
                problems << QStringLiteral("%1 -> \"%2\" has {%3}, wants {%4}")
                                .arg(e.where(), form, got.join(QLatin1Char(',')), wanted.join(QLatin1Char(',')));
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << report(problems);
}

// The Chinese file shows the source texts; the others show no Chinese; verbatim texts stay as
// written everywhere.
TEST_P(TranslationFile, ShowsTheTextsOfItsLanguage)
{
    QStringList problems;
    for (const TsEntry &e : u->after.entries) {
        if (gone(e) || e.type == QLatin1String("unfinished"))
            continue;
        for (const QString &form : e.forms) {
            if ((chinese() || e.verbatim) && !e.numerus && form != e.source)
                problems << QStringLiteral("not as written: %1 -> \"%2\"").arg(e.where(), form);
            else if (!chinese() && !e.verbatim && hasHan(form))
                problems << QStringLiteral("Chinese left: %1 -> \"%2\"").arg(e.where(), form);
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << report(problems);
}

INSTANTIATE_TEST_SUITE_P(Client, TranslationFile,
                         testing::Values("lang_Chinses", "lang_English", "lang_Korean"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param).substr(5);
                         });

} // namespace
