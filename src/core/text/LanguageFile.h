#pragma once
#include "core/common/Result.h"
#include <QByteArray>
#include <QList>
#include <QString>

class StringTable;

// The files that replace entries of the string table: reading and decoding them, and writing a
// complete file back from a table.
namespace LanguageFile {

inline constexpr char16_t Pilcrow = u'\u00B6';

// Decodes by byte-order mark (UTF-8, UTF-16 LE, UTF-16 BE). Without a mark: UTF-8 when the bytes are
// valid UTF-8, otherwise the ANSI code page (AnsiCodePage).
QString decode(const QByteArray &bytes);

// Reads and decodes a whole file. Fails for a missing file, anything that is not a regular file, a file
// beyond FileReader::MaxFileSize or a read error.
Result<QString> read(const QString &path);

// A language file that sets every entry of the table that differs from an empty English slot, one
// "STRn = text" line each (UTF-8 with its byte-order mark, LF line ends), pilcrows around texts with blanks or control
// characters at either end and around empty texts.
struct Template {
    QByteArray text;
    // Entries whose text cannot be written as a line ("/#/", a pilcrow or a line break inside);
    // they are left out of the text.
    QList<int> unwritable;
};
Template makeTemplate(const StringTable &table);

}
