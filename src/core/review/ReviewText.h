#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

// How the review's lines show what the files hold, the same in the lines of check and of diff: every
// character that would break, end or reorder the line, and every half of a UTF-16 pair that stands alone
// (which no encoding can write out), as an escape: \n, \r, \t, \x85, \u202e, \udc00.
namespace ReviewText {

QString escapedControls(const QString &text);

// A value between double quotes: the same, with the quote and the backslash escaped too (\" and \\), so
// that the escapes stay unambiguous.
QString escapedValue(const QString &text);

// escapedValue appended to out in UTF-8, without a copy of the text in between: a value may be as large
// as the file it comes from.
void appendEscapedValue(QByteArray &out, QStringView text);

}
