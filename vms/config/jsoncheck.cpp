/*
 * Validates JSON text strictly before Qt's parser sees it. Checker walks the raw bytes once with a
 * cursor p up to end, recursing through value and container, and refuses what the grammar does not
 * allow: a name repeated within one object, nesting deeper than kMaxDepth, malformed, overlong or
 * surrogate UTF-8, unpaired surrogate escapes, leading zeros, and numbers beyond a double. The
 * public checks answer only yes or no; the parse functions hand the text to QJsonDocument only
 * once the check passed.
 */
#include "jsoncheck.h"

#include <QJsonDocument>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace velkor {

namespace {

// The outermost container is depth 0 and container refuses depth 512, so at most 512 nested levels
// pass; this also bounds the recursion.
constexpr int kMaxDepth = 512;

class Checker
{
public:
    Checker(const char *text, size_t length) : p(reinterpret_cast<const unsigned char *>(text)), end(p + length) {}

    bool document(char open)
    {
        blanks();
        // The first byte must be the wanted opener, so a bare number or the other kind of
        // container is refused at the top.
        if (p == end || *p != static_cast<unsigned char>(open) || !value(0))
            return false;
        blanks();
        // Anything but blanks after the top value is refused.
        return p == end;
    }

private:
    void blanks()
    {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    bool take(char c)
    {
        if (p == end || *p != static_cast<unsigned char>(c))
            return false;
        ++p;
        return true;
    }
    bool word(const char *w)
    {
        for (; *w; ++w)
            if (!take(*w))
                return false;
        return true;
    }

    bool value(int depth)
    {
        if (p == end)
            return false;
        switch (*p) {
        case '{': return container(depth, '}', true);
        case '[': return container(depth, ']', false);
        case '"': return string(nullptr);
        case 't': return word("true");
        case 'f': return word("false");
        case 'n': return word("null");
        default: return number();
        }
    }

    bool container(int depth, char close, bool object)
    {
        if (depth >= kMaxDepth)
            return false;
        ++p;
        blanks();
        // An empty container closes at once; a trailing comma, as in "[1,]", fails because the
        // value after the comma reaches number() at ']'.
        if (take(close))
            return true;
        std::set<std::string> names; // a name twice in one object counts as damage
        for (;;) {
            blanks();
            if (object) {
                std::string name;
                if (!string(&name) || !names.insert(name).second)
                    return false;
                blanks();
                if (!take(':'))
                    return false;
                blanks();
            }
            if (!value(depth + 1))
                return false;
            blanks();
            if (take(close))
                return true;
            if (!take(','))
                return false;
        }
    }

    bool hex4(unsigned *out)
    {
        unsigned v = 0;
        for (int i = 0; i < 4; ++i, ++p) {
            if (p == end)
                return false;
            const unsigned char c = *p;
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (d < 0)
                return false;
            v = v * 16 + unsigned(d);
        }
        *out = v;
        return true;
    }

    // One UTF-8 sequence starting at p (p < end, *p >= 0x80): well formed, shortest, no surrogate.
    bool utf8()
    {
        const unsigned char c = *p;
        int more;
        unsigned cp;
        // C0 and C1 could only start overlong forms, and F5 and above only code points beyond the
        // range, so those lead bytes are refused outright.
        if (c >= 0xC2 && c <= 0xDF) { more = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { more = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { more = 3; cp = c & 0x07; }
        else return false;
        ++p;
        for (int i = 0; i < more; ++i, ++p) {
            if (p == end || (*p & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (*p & 0x3F);
        }
        // Shortest form per length: E0 80 80 decodes to 0, below 0x800, and is refused; ED A0 80
        // decodes to 0xD800 and is refused as a surrogate.
        const unsigned least[] = {0, 0x80, 0x800, 0x10000};
        return cp >= least[more] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    }

    static void append(std::string *out, unsigned cp)
    {
        // A null out means validate only, as for values that are not names.
        if (!out)
            return;
        if (cp < 0x80) {
            *out += char(cp);
        } else if (cp < 0x800) {
            *out += char(0xC0 | cp >> 6);
            *out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out += char(0xE0 | cp >> 12);
            *out += char(0x80 | (cp >> 6 & 0x3F));
            *out += char(0x80 | (cp & 0x3F));
        } else {
            *out += char(0xF0 | cp >> 18);
            *out += char(0x80 | (cp >> 12 & 0x3F));
            *out += char(0x80 | (cp >> 6 & 0x3F));
            *out += char(0x80 | (cp & 0x3F));
        }
    }

    // A string; its decoded text goes to out when given (names are compared decoded).
    bool string(std::string *out)
    {
        if (!take('"'))
            return false;
        while (p < end) {
            const unsigned char c = *p;
            if (c == '"') {
                ++p;
                return true;
            }
            // Raw control bytes must be escaped.
            if (c < 0x20)
                return false;
            if (c >= 0x80) {
                const unsigned char *from = p;
                if (!utf8())
                    return false;
                // Raw UTF-8 is copied as it stands, already checked by utf8().
                if (out)
                    out->append(reinterpret_cast<const char *>(from), size_t(p - from));
                continue;
            }
            ++p;
            if (c != '\\') {
                append(out, c);
                continue;
            }
            if (p == end)
                return false;
            const unsigned char e = *p++;
            if (e == 'u') {
                unsigned u = 0;
                if (!hex4(&u))
                    return false;
                if (u >= 0xDC00 && u <= 0xDFFF)
                    return false; // a low half without its high half
                if (u >= 0xD800 && u <= 0xDBFF) {
                    unsigned low = 0;
                    if (!take('\\') || !take('u') || !hex4(&low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
                }
                append(out, u);
                continue;
            }
            static const char escapes[] = "\"\\/bfnrt";
            static const char meaning[] = "\"\\/\b\f\n\r\t";
            // Without the e test, strchr would find the terminator for a NUL byte after a
            // backslash and accept it.
            const char *at = e ? std::strchr(escapes, e) : nullptr;
            if (!at)
                return false;
            append(out, static_cast<unsigned char>(meaning[at - escapes]));
        }
        // The text ended before the closing quote.
        return false;
    }

    bool digits()
    {
        const unsigned char *start = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        return p > start;
    }

    bool number()
    {
        const unsigned char *start = p;
        take('-');
        // A leading zero may not be followed by digits: "0" and "0.5" pass, "01" fails; a lone "-"
        // fails at digits().
        if (take('0')) {
            if (p < end && *p >= '0' && *p <= '9')
                return false;
        } else if (!digits()) {
            return false;
        }
        // A point needs digits after it, so "1." fails; ".5" fails earlier because no digit starts
        // it.
        if (take('.') && !digits())
            return false;
        if (p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (!take('+'))
                take('-');
            if (!digits())
                return false;
        }
        // A number beyond the range of a double is refused too.
        const std::string token(reinterpret_cast<const char *>(start), size_t(p - start));
        // "1e400" makes strtod return infinity and is refused; "1e-400" underflows to a finite
        // value and passes.
        return std::isfinite(std::strtod(token.c_str(), nullptr));
    }

    const unsigned char *p;
    const unsigned char *const end;
};

} // namespace

bool isStrictJsonObject(const char *text, size_t length)
{
    return text && Checker(text, length).document('{');
}

bool isStrictJsonArray(const char *text, size_t length)
{
    return text && Checker(text, length).document('[');
}

namespace {

// Qt's parser sees the text only once the check for `open` passed.
QJsonDocument parseChecked(const QByteArray &text, char open)
{
    if (!Checker(text.constData(), size_t(text.size())).document(open))
        return {};
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // A Qt parse error also gives a null document.
    return error.error == QJsonParseError::NoError ? doc : QJsonDocument();
}

} // namespace

bool parseStrictJsonObject(const QByteArray &text, QJsonObject &out)
{
    const QJsonDocument doc = parseChecked(text, '{');
    // On failure out becomes an empty object, so callers must go by the returned flag.
    out = doc.object();
    return doc.isObject();
}

bool parseStrictJsonArray(const QByteArray &text, QJsonArray &out)
{
    const QJsonDocument doc = parseChecked(text, '[');
    out = doc.array();
    return doc.isArray();
}

} // namespace velkor
