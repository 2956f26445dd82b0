#include "LanguageCode.h"
#include "StringTable.h"
#include "TextRules.h"

#include <QRegularExpression>

namespace LanguageCode {

QLocale fromCode(const QString &code)
{
    // Letters for the language, then optional parts such as a script or a region; nothing that could
    // reach into a path when it becomes part of a file name.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})*$"));
    const QString trimmed = TextRules::trim(code);
    if (form.match(trimmed).hasMatch()) {
        const QLocale locale(trimmed);
        // An unknown language gives the C locale.
        if (locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage)
            return locale;
    }
    return QLocale(QLocale::English);
}

QLocale locale(const StringTable &table)
{
    return fromCode(table.at(Entry));
}

}
