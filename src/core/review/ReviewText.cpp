#include "ReviewText.h"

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

QString escaped(const QString &text, bool quoted)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        switch (u) {
        case u'\\': out += quoted ? QLatin1String("\\\\") : QLatin1String("\\"); continue;
        case u'"': out += quoted ? QLatin1String("\\\"") : QLatin1String("\""); continue;
        case u'\n': out += QLatin1String("\\n"); continue;
        case u'\r': out += QLatin1String("\\r"); continue;
        case u'\t': out += QLatin1String("\\t"); continue;
        default: break;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += text.at(i);
            out += text.at(++i);
        } else if (QChar::isSurrogate(u) || breaksTheLine(u)) {
            out += u <= 0xFF ? QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'))
                             : QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        } else {
            out += text.at(i);
        }
    }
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

}
