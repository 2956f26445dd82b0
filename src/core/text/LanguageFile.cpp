#include "LanguageFile.h"
#include "core/files/FileReader.h"
#include "StringTable.h"
#include "core/text/AnsiCodePage.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace LanguageFile {

namespace {

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes, bool *valid = nullptr)
{
    // The mark has been taken off already; a second one stays in the text as U+FEFF.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (valid)
        *valid = !decoder.hasError();
    return text;
}

}

QString decode(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringConverter::Utf8, view.sliced(3));
    if (view.startsWith("\xFF\xFE"))
        return decodeWith(QStringConverter::Utf16LE, view.sliced(2));
    if (view.startsWith("\xFE\xFF"))
        return decodeWith(QStringConverter::Utf16BE, view.sliced(2));
    bool valid = false;
    QString text = decodeWith(QStringConverter::Utf8, view, &valid);
    if (valid)
        return text;
    return AnsiCodePage::decode(view);
}

Result<QString> read(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return Result<QString>::failure(QStringLiteral("The language file \"%1\" does not exist").arg(shown));
    if (!info.isFile())
        return Result<QString>::failure(QStringLiteral("\"%1\" is not a language file").arg(shown));
    const Result<QByteArray> bytes = FileReader::readAll(path);
    if (!bytes)
        return bytes.status();
    return decode(*bytes);
}

namespace {

bool needsPilcrows(const QString &text)
{
    return text.isEmpty() || text.front().unicode() <= 0x20 || text.back().unicode() <= 0x20;
}

bool writable(const QString &text)
{
    return !text.contains(QChar(Pilcrow)) && !text.contains(u"/#/") && !text.contains(u'\n')
        && !text.contains(u'\r');
}

}

Template makeTemplate(const StringTable &table)
{
    Template result;
    QString out;
    out.reserve(table.size() * 24);
    const QString blank = QStringLiteral(" ");
    for (int number = 0; number < table.size(); ++number) {
        const QString text = table.at(number);
        // Empty English slots are left out; a slot the table changed to a blank is kept, or loading the
        // file would bring back the English text.
        if (text == blank && StringTable::englishText(number) == blank)
            continue;
        if (!writable(text)) {
            result.unwritable.append(number);
            continue;
        }
        out += QLatin1String("STR");
        out += QString::number(number);
        out += QLatin1String(" = ");
        if (needsPilcrows(text)) {
            out += QChar(Pilcrow);
            out += text;
            out += QChar(Pilcrow);
        } else {
            out += text;
        }
        out += QLatin1Char('\n');
    }
    // With the mark, a reader that takes a file without one as ANSI still reads the accented letters
    // of a translation right.
    result.text = "\xEF\xBB\xBF" + out.toUtf8();
    return result;
}

}
