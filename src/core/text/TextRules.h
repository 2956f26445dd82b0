#pragma once
#include <QString>
#include <QStringView>
#include <optional>

// The program's own reading of texts, the same in every file and field.
namespace TextRules {

// Removes U+0000..U+0020 at both ends (unlike QString::trimmed, keeps U+00A0 and other spaces).
QString trim(const QString &text);
QStringView trim(QStringView text);

// An optional sign and ASCII digits, nothing else. Values beyond 64 bits are not numeric.
std::optional<qint64> parseInteger(QStringView text);

// Removes U+0000..U+0020 at the start only.
QString withoutLeadingBlanks(const QString &text);
QStringView withoutLeadingBlanks(QStringView text);
// As parseInteger, after blanks at the start: " 5" is 5, "5 " is not numeric.
std::optional<qint64> parseIntegerAfterBlanks(QStringView text);

// As parseInteger, after removing U+0000..U+0020 at both ends: " 5" and "5 " are 5. How the numbers of
// the rule tables are read, by the window, the check and the image alike.
std::optional<qint64> parseIntegerWithinBlanks(QStringView text);

// The low-order bits of an integer text for a narrow field; nullopt when not numeric.
std::optional<quint32> lowBits32(QStringView text);

}
