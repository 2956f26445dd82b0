#pragma once
#include <QLocale>

class StringTable;

// The language a table's texts are written in, as its language file states it: one entry holds a
// language code such as "de", "it" or "pt_BR" (a region after "_" or "-"). The program's own texts
// come from the table; the code only chooses the translation of Qt's own texts (the buttons of
// questions, the file dialogs), so a translator controls both from one file.
namespace LanguageCode {

inline constexpr int Entry = 39;

// The locale of the code in the table's entry; English (the built-in table's own language) when the
// entry is empty or names no known language.
QLocale locale(const StringTable &table);

// The same for a code text.
QLocale fromCode(const QString &code);

}
