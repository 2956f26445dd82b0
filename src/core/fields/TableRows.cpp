#include "TableRows.h"

TableRows::TableRows(int rowCount, int columnCount)
    : columns(columnCount)
    , cells(rowCount, QList<TableCell>(columnCount))
{
}

QList<int> TableRows::visibleColumns() const
{
    QList<int> out;
    for (int c = 1; c < columnCount(); ++c)
        if (!columns[c].hidden)
            out.append(c);
    return out;
}

void TableRows::addCheckBoxes(int column, bool checked)
{
    for (int r = 1; r < rowCount(); ++r) {
        TableCell &c = cells[r][column];
        c.hasCheck = true;
        c.checked = checked;
    }
}

bool TableRows::isTicked(int row, int column) const
{
    const TableCell &c = cells[row][column];
    if (c.hasCheck)
        return c.checked;
    return columns[column].editor == CellEditor::Check && c.text == QLatin1String("Y");
}
