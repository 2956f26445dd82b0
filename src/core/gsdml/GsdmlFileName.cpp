#include "GsdmlFileName.h"

#include "core/text/TextRules.h"

namespace GsdmlFileName {

QString datePart(const QDate &date)
{
    return QStringLiteral("-%1%2%3.xml")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString Name_File_XML(const QString &fixedPart, const QString &userPart, const QString &datePart)
{
    if (TextRules::trim(userPart).isEmpty())
        return fixedPart + datePart;
    if (userPart.startsWith(QLatin1Char('_')))
        return fixedPart + userPart + datePart;
    return fixedPart + QLatin1Char('_') + userPart + datePart;
}

}
