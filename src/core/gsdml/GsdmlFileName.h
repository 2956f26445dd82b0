#pragma once
#include <QDate>
#include <QString>

// The name of a GSDML file: fixed front part (schema version, maker, device), an optional user part and
// the date part.
namespace GsdmlFileName {

inline constexpr const char *FixedPart = "GSDML-V2.31-Tarvik-GX30517";

// "-" YYYYMMDD ".xml"; the year as plain decimal digits, month and day on two digits.
QString datePart(const QDate &date);

// Front and date part alone when the user part is blank after trimming; otherwise the user part exactly as
// typed, joined with "_" unless it already begins with one.
QString Name_File_XML(const QString &fixedPart, const QString &userPart, const QString &datePart);

}
