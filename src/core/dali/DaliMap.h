#pragma once
#include "core/common/Result.h"
#include "core/dali/DaliAccess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The DALI map: a small text file for the PROFINET controller's programmer, saying where the data block
// of each selected DALI device lies in the gateway's output data. Made from the device table as it is
// shown, confirmed or not.
namespace DaliMap {

inline constexpr int HeaderText = 756; // string-table entry of the first line

// An Enable (or Min-Max) cell of the device table counts as ticked when it is "Y" after trimming, in
// either letter case.
bool isYesCell(const QString &text);

// The name as chosen, with ".csv" appended unless its extension is already ".csv" in some letter case
// (blanks around the extension ignored): "map" -> "map.csv", "map.txt" -> "map.txt.csv", "Map.Csv" kept.
QString withCsvExtension(const QString &fileName);

// The header, then for each selected device, in ascending address order, its table row (address + 1)
// and the numbers of its eight bytes: "1; 0; 1; 2; 3; 4; 5; 6, 7;".
QStringList lines(const QString &header, const DaliDeviceSelection &selection);

// Every line followed by CR LF, in the system's code page, without a byte-order mark: the active ANSI
// code page on Windows (a character it cannot hold becomes "?"), UTF-8 elsewhere.
QByteArray encode(const QStringList &lines);

// Replaces the file at path (through FileWriter); the header is the current language's text 756.
Status write(const QString &path, const QString &header, const DaliDeviceSelection &selection);

}
