#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace Cli {

// A table for the terminal: each column as wide as its widest cell and two blanks, the last one as it
// is; a line for the headings, then one for each row, each ending in a line feed.
QString columns(const QStringList &heads, const QList<QStringList> &rows);

}
