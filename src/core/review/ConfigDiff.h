#pragma once
#include "core/common/Result.h"

#include <QList>
#include <QString>

class StringTable;

// What differs between two configurations, in the words of the windows: each field of the
// communication settings, each option of each DALI device and each cell of each rule row, with both
// values as the windows would show them (a value the file does not hold shows the window's default).
namespace ConfigDiff {

struct Difference {
    QString file;  // "ParGen.xml", "DALI_Access.xml", "DALI2_Access.xml"
    QString name;  // "IP ADDRESS", "DALI ID Device 5, Enable", "Set Access row 3, Position"
    QString a;
    QString b;

    bool operator==(const Difference &) const = default;
};

// Names come from the string table. Fails with the reader's message when a file that is there cannot be
// read; a missing file differs from a present one by a line of its own, then by its values.
Result<QList<Difference>> compare(const QString &folderA, const QString &folderB, const StringTable &strings);

// One line: FILE: NAME: "A" -> "B".
QString line(const Difference &difference);
// The same line in UTF-8 with its line end, appended to out: values as large as their files are escaped
// straight into it.
void appendLine(QByteArray &out, const Difference &difference);

}
