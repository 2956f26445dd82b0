#include "ListEntry.h"
#include "core/text/TextRules.h"

namespace ListEntry {

std::optional<QString> forTyped(const QStringList &entries, const QString &typed)
{
    const QString text = TextRules::trim(typed);
    if (text.isEmpty())
        return QString();
    // "DALI Group 1" is an entry of its own, not the start of "DALI Group 10".
    for (const QString &entry : entries)
        if (entry.compare(text, Qt::CaseInsensitive) == 0)
            return entry;
    for (const QString &entry : entries)
        if (entry.startsWith(text, Qt::CaseInsensitive))
            return entry;
    return std::nullopt;
}

}
