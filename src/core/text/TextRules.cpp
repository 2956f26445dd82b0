#include "TextRules.h"

namespace TextRules {

namespace {

// Where the text begins and ends without U+0000..U+0020 at either end.
std::pair<qsizetype, qsizetype> trimmedBounds(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return {begin, end};
}

qsizetype leadingBlanks(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin).unicode() <= 0x20)
        ++begin;
    return begin;
}

}

QString trim(const QString &text)
{
    const auto [begin, end] = trimmedBounds(text);
    return text.mid(begin, end - begin);
}

QStringView trim(QStringView text)
{
    const auto [begin, end] = trimmedBounds(text);
    return text.mid(begin, end - begin);
}

std::optional<qint64> parseInteger(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const quint64 digit = c - u'0';
        if (value > (quint64(INT64_MAX) + 1 - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    if (!negative && value > quint64(INT64_MAX))
        return std::nullopt;
    return negative ? qint64(0 - value) : qint64(value);
}

QString withoutLeadingBlanks(const QString &text)
{
    return text.mid(leadingBlanks(text));
}

QStringView withoutLeadingBlanks(QStringView text)
{
    return text.mid(leadingBlanks(text));
}

std::optional<qint64> parseIntegerAfterBlanks(QStringView text)
{
    return parseInteger(withoutLeadingBlanks(text));
}

std::optional<qint64> parseIntegerWithinBlanks(QStringView text)
{
    return parseInteger(trim(text));
}

std::optional<quint32> lowBits32(QStringView text)
{
    const auto v = parseInteger(text);
    if (!v)
        return std::nullopt;
    return quint32(quint64(*v) & 0xFFFFFFFFu);
}

}
