#pragma once
#include <QList>
#include <QString>

// The plain contents of a rule or device table, without widgets: what the row operations, the rule check
// and the windows' table models share.
//
// Row 0 holds the column headings and column 0 the row headings, both fixed; the rows and columns that
// are edited start at 1. cells[row][column], so the last row is rowCount() - 1 and a row number shown to
// the user is its index here.
//
// Two kinds of table use it:
// - a check table: any cell may carry a check box (hasCheck) in place of text, and any cell may be
//   read-only;
// - a column table: each column has an editor; a Check column keeps "Y" or "N" as the cell text and shows
//   it as a box.

enum class CellEditor { None, Text, Check, List, EditableList };

struct TableCell {
    QString text;
    bool hasCheck = false; // check tables: the cell shows a box instead of its text
    bool checked = false;  // the box's state, when hasCheck
    bool readOnly = false;

    bool operator==(const TableCell &) const = default;
};

struct TableColumn {
    CellEditor editor = CellEditor::Text;
    bool hidden = false;

    bool operator==(const TableColumn &) const = default;
};

struct TableRows {
    QList<TableColumn> columns;       // one per column, column 0 included
    QList<QList<TableCell>> cells;    // one list of columns().size() cells per row, row 0 included

    TableRows() = default;
    // rowCount and columnCount include the fixed row and column; every cell empty and editable, every
    // column a visible text column.
    TableRows(int rowCount, int columnCount);

    int rowCount() const { return int(cells.size()); }
    int columnCount() const { return int(columns.size()); }
    int lastRow() const { return rowCount() - 1; }

    TableCell &cell(int row, int column) { return cells[row][column]; }
    const TableCell &cell(int row, int column) const { return cells[row][column]; }
    const QString &text(int row, int column) const { return cells[row][column].text; }
    void setText(int row, int column, const QString &text) { cells[row][column].text = text; }

    // The columns from 1 that are not hidden, in order.
    QList<int> visibleColumns() const;
    // Gives every cell of a column a check box (check tables), with the given state.
    void addCheckBoxes(int column, bool checked);
    // A box that is on: a check-table box, or "Y" in a Check column.
    bool isTicked(int row, int column) const;

    bool operator==(const TableRows &) const = default;
};
