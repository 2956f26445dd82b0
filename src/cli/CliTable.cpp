/*
 * Lays out cells as aligned text, measuring each column over all rows before the first line is
 * written.
 */
#include "CliTable.h"

namespace Cli {

QString columns(const QStringList &heads, const QList<QStringList> &rows)
{
    QList<qsizetype> widths;
    for (qsizetype c = 0; c < heads.size(); ++c) {
        qsizetype w = heads[c].size();
        // value(c) gives an empty string where a row has fewer cells than the headings.
        for (const QStringList &r : rows)
            w = qMax(w, r.value(c).size());
        widths << w;
    }
    QString text;
    const auto line = [&](const QStringList &cells) {
        for (qsizetype c = 0; c < cells.size(); ++c)
            text += c + 1 < cells.size() ? cells[c].leftJustified(widths.value(c) + 2) : cells[c];
        text += QLatin1Char('\n');
    };
    line(heads);
    for (const QStringList &r : rows)
        line(r);
    return text;
}

}
