// Building the English string table, and building it plus applying a language file of 2700 lines, as
// startup and every language change do. Prints microseconds per run.
#include "BenchTiming.h"
#include "core/text/LanguageFile.h"
#include "core/text/StringTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

using BenchTiming::Micros;

using BenchTiming::printMicros;

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int runs = 2000;

    // A translation of every entry, with the pilcrows and comments translators use.
    QByteArray file;
    for (int n = 0; n < StringTable::StringTableSize; ++n)
        file += "STR" + QByteArray::number(n) + " = \xC2\xB6\xC3\x9C" "bersetzung Nummer " + QByteArray::number(n)
              + " \xC2\xB6 /#/ Kommentar\r\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Deutsch.lng"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size())
            return 1;
    }

    StringTable table;
    printMicros(out, "Build_English_Table", runs,
                BenchTiming::time(runs, Micros, [&] { table.Build_English_Table(); }));

    const QString decoded = LanguageFile::decode(file);
    printMicros(out, "Build_English_Table + apply 2700 decoded lines", runs, BenchTiming::time(runs, Micros, [&] {
              table.Build_English_Table();
              table.applyLanguageText(decoded);
          }));

    QString name = QStringLiteral("Deutsch");
    printMicros(out, "Load_Language (read, decode, apply a 2700-line file)", runs, BenchTiming::time(runs, Micros, [&] {
              name = QStringLiteral("Deutsch");
              table.Load_Language(dir.path(), name);
          }));

    out << "file: " << file.size() << " bytes; entry 2699 = \"" << table.at(2699) << "\"\n";
    return table.at(2699).startsWith(QChar(0xDC)) ? 0 : 1;
}
