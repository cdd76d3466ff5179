/*
 * Reads a translation file in Qt's .ts XML format into a TsFile, and offers two checks on single
 * strings. readTsFile walks the XML stream and remembers the latest context name. For each message
 * element, it hands the reader to readMessage, which fills one TsEntry and returns at the
 * message's end tag. placeholders and hasHan do not use the reader.
 */
#include "ts_report.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

QString TsEntry::key() const
{
    // The NUL separators keep the fields apart, so context "ab" with source "c" and context "a"
    // with source "bc" give different keys.
    return context + QChar(0) + source + QChar(0) + comment;
}

QString TsEntry::where() const
{
    QString w = context + QStringLiteral(": \"") + source + QLatin1Char('"');
    if (!comment.isEmpty())
        w += QStringLiteral(" (") + comment + QLatin1Char(')');
    return w;
}

namespace {

void readMessage(QXmlStreamReader &xml, TsEntry &e)
{
    // Read before the children, because the translation branch depends on it.
    e.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == QLatin1String("source")) {
            e.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            e.comment = xml.readElementText();
        } else if (name == QLatin1String("extra-verbatim")) {
            e.verbatim = true;
            xml.skipCurrentElement();
        } else if (name == QLatin1String("translation")) {
            // A translation without a type attribute leaves type empty.
            e.type = xml.attributes().value(QLatin1String("type")).toString();
            if (!e.numerus) {
                e.forms << xml.readElementText();
                // readElementText has already consumed the end tag, so the loop goes on with the
                // next sibling.
                continue;
            }
            // Each numerusform is appended in document order, and any other child is skipped.
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("numerusform"))
                    e.forms << xml.readElementText();
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
}

} // namespace

TsFile readTsFile(const QString &path)
{
    TsFile out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = f.errorString();
        return out;
    }
    QXmlStreamReader xml(&f);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("TS")) {
            out.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (xml.name() == QLatin1String("name")) {
            // Every later message takes this name as its context until the next name element.
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            TsEntry e;
            e.context = context;
            readMessage(xml, e);
            out.entries << e;
        }
    }
    if (xml.hasError())
        out.error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return out;
}

QStringList placeholders(const QString &text)
{
    // At most two digits are matched, so "%100" yields "%10". The sort compares strings: "%10"
    // comes before "%2".
    static const QRegularExpression re(QStringLiteral("%(?:[1-9][0-9]?|n)"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.removeDuplicates();
    found.sort();
    return found;
}

bool hasHan(const QString &text)
{
    // toUcs4 joins surrogate pairs into one code point, which the range from 0x20000 needs.
    for (uint c : text.toUcs4()) {
        if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
            || (c >= 0x20000 && c <= 0x2FA1F))
            return true;
    }
    return false;
}
