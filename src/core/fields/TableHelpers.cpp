#include "TableHelpers.h"
#include "core/text/TextRules.h"

#include <algorithm>

namespace TableHelpers {

namespace {

const QString Yes = QStringLiteral("Y");
const QString No = QStringLiteral("N");

bool validRow(const TableRows &table, int row)
{
    return row >= 1 && row <= table.lastRow();
}

// Moves a check-table cell: its box state when it carries one, else its text; then its read-only flag.
void moveCell(const TableCell &from, TableCell &to)
{
    if (from.hasCheck)
        to.checked = from.checked;
    else
        to.text = from.text;
    to.readOnly = from.readOnly;
}

void clearCheckRow(TableRows &table, int row, bool firstOn, bool readOnly)
{
    for (int c = 1; c < table.columnCount(); ++c) {
        TableCell &cell = table.cell(row, c);
        if (cell.hasCheck)
            cell.checked = firstOn && c == 1;
        else
            cell.text.clear();
        cell.readOnly = readOnly;
    }
}

}

QStringList &Row_Buffer()
{
    static QStringList buffer;
    return buffer;
}

QList<bool> &Row_Buffer_Is_Check()
{
    static QList<bool> flags;
    return flags;
}

int pasteMessage(PasteOutcome outcome)
{
    switch (outcome) {
    case PasteOutcome::NotCopied:
        return 902;
    case PasteOutcome::WrongColumnCount:
        return 901;
    case PasteOutcome::Pasted:
    case PasteOutcome::Declined:
        break;
    }
    return 0;
}

void Check_Table_Copy_Row(const TableRows &table, int row)
{
    if (!validRow(table, row))
        return;
    QStringList &texts = Row_Buffer();
    QList<bool> &flags = Row_Buffer_Is_Check();
    texts.clear();
    flags.clear();
    for (int c = 1; c < table.columnCount(); ++c) {
        const TableCell &cell = table.cell(row, c);
        flags.append(cell.hasCheck);
        texts.append(cell.hasCheck ? (cell.checked ? Yes : No) : cell.text);
    }
}

PasteOutcome Check_Table_Paste_Row(TableRows &table, int row, bool copied, const ConfirmOverwrite &confirm)
{
    if (!copied)
        return PasteOutcome::NotCopied;
    const QStringList &texts = Row_Buffer();
    if (table.columnCount() - 1 != texts.size())
        return PasteOutcome::WrongColumnCount;
    if (!validRow(table, row))
        return PasteOutcome::Declined;
    bool inUse = false;
    for (int c = 1; c < table.columnCount() && !inUse; ++c) {
        const TableCell &cell = table.cell(row, c);
        inUse = !cell.hasCheck && !cell.text.isEmpty();
    }
    if (inUse && !confirm())
        return PasteOutcome::Declined;
    // A row copied from a column table has no flags of its own: its texts are pasted as texts.
    const QList<bool> &flags = Row_Buffer_Is_Check();
    for (int c = 1; c < table.columnCount(); ++c) {
        TableCell &cell = table.cell(row, c);
        const QString &text = texts[c - 1];
        if (flags.value(c - 1)) {
            if (cell.hasCheck)
                cell.checked = text == Yes;
        } else {
            cell.text = text;
        }
    }
    return PasteOutcome::Pasted;
}

void Check_Table_Delete_Row(TableRows &table, int row, bool firstOn)
{
    if (!validRow(table, row))
        return;
    for (int r = row; r < table.lastRow(); ++r)
        for (int c = 1; c < table.columnCount(); ++c)
            moveCell(table.cell(r + 1, c), table.cell(r, c));
    clearCheckRow(table, table.lastRow(), firstOn, true);
}

void Check_Table_Insert_Row(TableRows &table, int row, bool firstOn)
{
    if (!validRow(table, row))
        return;
    for (int r = table.lastRow() - 1; r >= row; --r)
        for (int c = 1; c < table.columnCount(); ++c)
            moveCell(table.cell(r, c), table.cell(r + 1, c));
    clearCheckRow(table, row, firstOn, false);
}

void Column_Table_Copy_Row(const TableRows &table, int row)
{
    if (!validRow(table, row))
        return;
    QStringList &texts = Row_Buffer();
    texts.clear();
    for (int c : table.visibleColumns())
        texts.append(table.text(row, c));
}

PasteOutcome Column_Table_Paste_Row(TableRows &table, int row, bool copied, const ConfirmOverwrite &confirm)
{
    if (!copied)
        return PasteOutcome::NotCopied;
    const QList<int> columns = table.visibleColumns();
    const QStringList &texts = Row_Buffer();
    if (columns.size() != texts.size())
        return PasteOutcome::WrongColumnCount;
    if (!validRow(table, row))
        return PasteOutcome::Declined;
    bool inUse = false;
    for (int c : columns)
        if (table.columns[c].editor != CellEditor::Check && !TextRules::trim(table.text(row, c)).isEmpty())
            inUse = true;
    if (inUse && !confirm())
        return PasteOutcome::Declined;
    for (qsizetype i = 0; i < columns.size(); ++i)
        table.setText(row, columns[i], texts[i]);
    return PasteOutcome::Pasted;
}

void Column_Table_Delete_Row(TableRows &table, int row)
{
    if (!validRow(table, row))
        return;
    for (int r = row; r < table.lastRow(); ++r)
        for (int c = 1; c < table.columnCount(); ++c)
            table.setText(r, c, table.text(r + 1, c));
    for (int c = 1; c < table.columnCount(); ++c)
        table.cell(table.lastRow(), c).text.clear();
}

void Column_Table_Insert_Row(TableRows &table, int row, bool firstY)
{
    if (!validRow(table, row))
        return;
    for (int r = table.lastRow() - 1; r >= row; --r)
        for (int c = 1; c < table.columnCount(); ++c)
            table.setText(r + 1, c, table.text(r, c));
    for (int c = 1; c < table.columnCount(); ++c)
        table.cell(row, c).text = c == 1 && firstY ? Yes : QString();
}

EnterJump enterJump(bool enterJumpsToNextField, bool keyIsEnter, int rowCount, const QList<int> &visibleColumns,
                    int row, int column)
{
    EnterJump jump;
    if (!enterJumpsToNextField || !keyIsEnter)
        return jump;
    jump.swallowKey = true;
    if (row < 1 || column < 1 || row >= rowCount || visibleColumns.isEmpty())
        return jump;
    const auto next = std::find_if(visibleColumns.begin(), visibleColumns.end(), [&](int c) { return c > column; });
    if (next != visibleColumns.end()) {
        jump.row = row;
        jump.column = *next;
    } else {
        jump.row = row + 1 < rowCount ? row + 1 : 1;
        jump.column = visibleColumns.first();
    }
    return jump;
}

}
