#include "DaliMap.h"
#include "core/common/FileWriter.h"
#include "core/common/TextRules.h"

#include <QFileInfo>
#ifdef Q_OS_WIN
#include <QStringEncoder>
#endif

namespace DaliMap {

namespace {

#ifndef Q_OS_WIN
// Windows-1252 in 0x80..0x9F; 0 marks the five bytes the code page leaves undefined. The rest of the
// range 0x00..0xFF is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char windows1252(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i)
        if (Cp1252High[i] != 0 && Cp1252High[i] == u)
            return char(0x80 + i);
    return '?';
}

QByteArray toAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    // One "?" per character that does not fit, a pair of surrogates being one character.
    for (char32_t u : text.toUcs4())
        out.append(windows1252(u));
    return out;
}
#else
QByteArray toAnsi(const QString &text)
{
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}
#endif

}

bool isYesCell(const QString &text)
{
    return TextRules::trim(text).toUpper() == QLatin1String("Y");
}

QString withCsvExtension(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    if (TextRules::trim(extension).toUpper() == QLatin1String(".CSV"))
        return fileName;
    return fileName + QLatin1String(".csv");
}

QStringList lines(const QString &header, const DaliDeviceSelection &selection)
{
    QStringList out{header};
    for (const DeviceDataBlock &b : selection.dataBlocks()) {
        QString line = QString::number(b.address + 1);
        for (int i = 0; i < DeviceDataBlock::Size - 1; ++i)
            line += QLatin1String("; ") + QString::number(b.firstByte + i);
        line += QLatin1String(", ") + QString::number(b.lastByte()) + QLatin1Char(';');
        out.append(line);
    }
    return out;
}

QByteArray encode(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += toAnsi(line) + "\r\n";
    return out;
}

Status write(const QString &path, const QString &header, const DaliDeviceSelection &selection)
{
    return FileWriter::writeAtomically(path, encode(lines(header, selection)));
}

}
