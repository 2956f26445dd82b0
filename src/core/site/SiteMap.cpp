/*
 * Reads the CSV list that assigns gateways to configurations. read() guards the size and words the
 * messages, parse() checks the header and builds the lines, and csvFields() splits each one. Only
 * a bad header or an unreadable file fails the whole map; a bad line is kept and marked, so that
 * it can be reported with its number.
 */
#include "core/site/SiteMap.h"

#include "core/text/StringTable.h"
#include "core/text/TextRules.h"
#include "core/site/SiteTexts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace SiteMaps {

namespace {

// A cabinet list has a few hundred lines; a file far larger is not one.
constexpr qint64 MaxMapSize = 4 * 1024 * 1024;

}

// Works on one line, so a quoted field cannot contain a line break. The line "a, ""b""",x gives
// the two fields a, "b" and x.
QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // A doubled quote has to be tested before a single one, which would end the quoted
            // part.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it; an empty line therefore gives one empty field.
    fields << field;
    return fields;
}

// The failure carries no text: read() supplies the message, since only it knows the path.
Result<SiteMap> parse(const QByteArray &content)
{
    QString text = QString::fromUtf8(content);
    if (text.startsWith(QChar(0xFEFF))) // spreadsheets save UTF-8 with a byte-order mark
        text.remove(0, 1);
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    const QStringList header = lines.isEmpty() ? QStringList() : csvFields(lines.first());
    if (header.size() != 2 || TextRules::trim(header[0]).toLower() != QLatin1String("configuration")
        || TextRules::trim(header[1]).toLower() != QLatin1String("mac"))
        return Result<SiteMap>::failure(QString());
    SiteMap map;
    for (int i = 1; i < lines.size(); ++i) {
        if (TextRules::trim(lines[i]).isEmpty())
            continue;
        SiteMapLine l;
        l.line = i + 1;
        l.text = lines[i];
        const QStringList f = csvFields(lines[i]);
        l.wellFormed = f.size() == 2;
        if (l.wellFormed) {
            l.configuration = TextRules::trim(f[0]);
            l.macText = TextRules::trim(f[1]);
            l.mac = Dcp::parseMac(l.macText);
            // A group address is no one device's.
            if (!l.mac || ((*l.mac)[0] & 0x01) || l.configuration.isEmpty())
                l.wellFormed = false;
        }
        map.lines.append(l);
    }
    return map;
}

Result<SiteMap> read(const QString &path, const StringTable &strings)
{
    const auto failure = [&](const QString &why) {
        return Result<SiteMap>::failure(
            strings.at(SiteTexts::MapUnreadable).arg(QDir::toNativeSeparators(path), why));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(file.errorString());
    if (file.size() > MaxMapSize)
        return failure(QStringLiteral("larger than %1 bytes").arg(MaxMapSize));
    // Asks for one byte more than allowed, so that a file whose reported size was too small is
    // still caught.
    const QByteArray content = file.read(MaxMapSize + 1);
    if (content.size() > MaxMapSize)
        return failure(QStringLiteral("larger than %1 bytes").arg(MaxMapSize));
    Result<SiteMap> map = parse(content);
    if (!map)
        return Result<SiteMap>::failure(strings.at(SiteTexts::MapHeader).arg(QDir::toNativeSeparators(path)));
    return map;
}

}
