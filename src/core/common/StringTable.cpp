#include "StringTable.h"

QString StringTable::at(int number) const
{
    if (number < 0 || number >= m_entries.size())
        return QString();
    return m_entries.at(number);
}

void StringTable::set(int number, const QString &text)
{
    if (number >= 0 && number < m_entries.size())
        m_entries[number] = text;
}
