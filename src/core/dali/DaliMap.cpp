#include "DaliMap.h"
#include "core/files/FileWriter.h"
#include "core/text/TextRules.h"

#include <QFileInfo>
#include <QStringEncoder>

namespace DaliMap {

namespace {

// The system's code page: the active ANSI code page on Windows, UTF-8 elsewhere.
QByteArray toAnsi(const QString &text)
{
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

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
