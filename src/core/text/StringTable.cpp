#include "StringTable.h"
#include "core/files/FolderNames.h"
#include "LanguageFile.h"
#include "TextRules.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The program's trim (U+0000..U+0020 at both ends) on a view, so that lines are cut without copies.
QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

}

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

void StringTable::applyLine(QStringView rawLine)
{
    const QStringView line = trimmed(rawLine);
    if (!line.startsWith(u"STR"))
        return;

    // The character directly before "=" is the separator and never part of the number, so the number
    // is taken from the fourth character up to two before the "=" ("STR12=x" names entry 1).
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return;
    const qsizetype numberLength = equals - 4;
    if (numberLength <= 0)
        return;
    const auto number = TextRules::parseInteger(trimmed(line.mid(3, numberLength)).toString());
    if (!number || *number < 0 || *number >= StringTableSize)
        return;

    QStringView text = trimmed(line.mid(equals + 1));
    if (text.isEmpty())
        return;
    if (const qsizetype comment = text.indexOf(u"/#/"); comment >= 0) {
        text = trimmed(text.left(comment));
        if (text.isEmpty())
            return;
    }
    if (text.startsWith(LanguageFile::Pilcrow))
        text = text.mid(1);
    if (const qsizetype end = text.indexOf(LanguageFile::Pilcrow); end >= 0)
        text = text.left(end);
    set(int(*number), text.toString());
}

void StringTable::applyLanguageText(QStringView text)
{
    // Lines end at CR LF, LF or a lone CR.
    const qsizetype size = text.size();
    qsizetype begin = 0;
    while (begin <= size) {
        qsizetype end = begin;
        while (end < size && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        applyLine(text.mid(begin, end - begin));
        if (end >= size)
            break;
        begin = end + ((text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n') ? 2 : 1);
    }
}

bool StringTable::Load_Language_File(const QString &path)
{
    // The whole file is read before anything is applied: a file that cannot be read changes nothing.
    const Result<QString> text = LanguageFile::read(path);
    if (!text.ok())
        return false;
    applyLanguageText(*text);
    return true;
}

void StringTable::Load_Language(const QString &languageFolder, QString &languageName)
{
    Build_English_Table();
    const QDir folder(languageFolder);
    // The name comes from the settings file: a path of its own would load a file from anywhere.
    if (!languageName.isEmpty() && FolderNames::staysInside(languageName)) {
        const QString path = folder.filePath(languageName + QStringLiteral(".lng"));
        if (QFileInfo(path).isFile()) {
            Load_Language_File(path);
            return;
        }
    }
    languageName = QStringLiteral("English");
    const QString english = folder.filePath(QStringLiteral("English.lng"));
    if (QFileInfo(english).isFile())
        Load_Language_File(english);
}
