#include "StringTable.h"

// Work in progress: the built-in English texts land with the language work.
void StringTable::Build_English_Table()
{
    m_entries = QStringList();
    for (int i = 0; i < StringTableSize; ++i)
        m_entries.append(QStringLiteral(" "));
}

bool StringTable::Load_Language_File(const QString &)
{
    return false;
}

void StringTable::Load_Language(const QString &, QString &)
{
    Build_English_Table();
}
