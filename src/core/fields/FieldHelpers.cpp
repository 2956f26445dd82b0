#include "FieldHelpers.h"

#include "core/text/TextRules.h"

#include <cmath>

Ipv4Split Split_IPv4(const QString &text)
{
    Ipv4Split result;
    QString rest = TextRules::trim(text);
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return result;
        result.octets[i] = TextRules::trim(rest.left(dot));
        rest = TextRules::trim(rest.mid(dot + 1));
    }
    result.octets[3] = rest;

    result.success = true;
    for (const QString &octet : result.octets) {
        // A part that is not an integer counts as 1000, out of range like any other bad value.
        const qint64 value = TextRules::parseInteger(octet).value_or(1000);
        if (value < 0 || value > 255)
            result.success = false;
    }
    return result;
}

QChar System_Decimal_Separator()
{
    return System_Decimal_Separator(QLocale::system());
}

QChar System_Decimal_Separator(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    if (point == QLatin1String(",") || point == QLatin1String("."))
        return point.at(0);
    return u',';
}

RealValue Parse_Real(const QString &text, QChar separator)
{
    return Parse_Real(text, separator, QLocale::system());
}

RealValue Parse_Real(const QString &text, QChar separator, const QLocale &locale)
{
    QString s = text;
    if (separator == u'.')
        s.replace(u',', u'.');
    else
        s.replace(u'.', u',');

    // Without this "1.234,5" would pass as 1234.5 in a locale that groups with ".".
    QLocale strict = locale;
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const float value = strict.toFloat(s, &ok);
    // "nan" and "inf" convert, but they are no numbers a rule value can hold.
    if (!ok || !std::isfinite(value))
        return {};
    return {true, value};
}
