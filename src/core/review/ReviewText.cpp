#include "ReviewText.h"

#include <cstdio>
#include <type_traits>

namespace ReviewText {

namespace {

// Characters that would break, end or reorder the line a value stands in.
bool breaksTheLine(char16_t c)
{
    switch (c) {
    case 0x061C: case 0x200E: case 0x200F: case 0x2028: case 0x2029:
    case 0x202A: case 0x202B: case 0x202C: case 0x202D: case 0x202E:
    case 0x2066: case 0x2067: case 0x2068: case 0x2069:
        return true;
    default:
        return c < 0x20 || (c >= 0x7F && c <= 0x9F);
    }
}

// Appends the escaped text to out, a QString or (in UTF-8) a QByteArray.
template <class Out>
void escapeInto(Out &out, QStringView text, bool quoted)
{
    const auto plain = [&out](QStringView piece) {
        if constexpr (std::is_same_v<Out, QString>)
            out += piece;
        else
            out += piece.toUtf8();
    };
    const auto ascii = [&out](const char *escape) {
        if constexpr (std::is_same_v<Out, QString>)
            out += QLatin1String(escape);
        else
            out += escape;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        switch (u) {
        case u'\\': ascii(quoted ? "\\\\" : "\\"); continue;
        case u'"': ascii(quoted ? "\\\"" : "\""); continue;
        case u'\n': ascii("\\n"); continue;
        case u'\r': ascii("\\r"); continue;
        case u'\t': ascii("\\t"); continue;
        default: break;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            plain(text.sliced(i, 2));
            ++i;
        } else if (QChar::isSurrogate(u) || breaksTheLine(u)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, u <= 0xFF ? "\\x%02x" : "\\u%04x", unsigned(u));
            ascii(escape);
        } else {
            // A run of plain characters goes at once.
            qsizetype end = i + 1;
            while (end < text.size()) {
                const char16_t n = text.at(end).unicode();
                if (n == u'\\' || n == u'"' || QChar::isSurrogate(n) || breaksTheLine(n))
                    break;
                ++end;
            }
            plain(text.sliced(i, end - i));
            i = end - 1;
        }
    }
}

QString escaped(const QString &text, bool quoted)
{
    QString out;
    out.reserve(text.size());
    escapeInto(out, text, quoted);
    return out;
}

}

QString escapedControls(const QString &text)
{
    return escaped(text, false);
}

QString escapedValue(const QString &text)
{
    return escaped(text, true);
}

void appendEscapedValue(QByteArray &out, QStringView text)
{
    escapeInto(out, text, true);
}

}
