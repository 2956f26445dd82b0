#pragma once
#include "core/fields/TableRows.h"

#include <QList>
#include <QStringList>
#include <functional>

// Row editing of the rule tables: delete, insert, copy and paste a row, over the plain table contents.
// The row count never changes: deleting moves the rows below up and empties the last row, inserting
// moves them down and loses the last row. Rows and columns from 1; column 0 (the row numbers) and row 0
// (the headings) never move. A row outside 1..lastRow() leaves the table unchanged.
//
// Which columns take part:
// - check tables, and deleting or inserting in a column table: every column from 1, hidden ones included;
// - copying and pasting in a column table: the visible columns from 1.

namespace TableHelpers {

// The row copied last, from whichever table and window, one text per copied column. Shared for the whole
// run, so a row copied in one window can be pasted in another.
QStringList &Row_Buffer();
// Per copied column, set by Check_Table_Copy_Row only: the cell carried a box, and its text in
// Row_Buffer is "Y" (on) or "N" (off).
QList<bool> &Row_Buffer_Is_Check();

enum class PasteOutcome {
    Pasted,
    NotCopied,        // nothing was copied from this table: message 902
    WrongColumnCount, // the copied row has another number of columns (another kind of table): message 901
    Declined,         // the row is in use and the user did not confirm overwriting it (message 900)
};
// The string-table number of the error message to show, 0 when there is none.
int pasteMessage(PasteOutcome outcome);

// Asked only when the target row is in use; true lets the paste overwrite it.
using ConfirmOverwrite = std::function<bool()>;

void Check_Table_Copy_Row(const TableRows &table, int row);
// In use: a cell without a box holds any text, blanks included. Boxes and texts are pasted, read-only
// flags stay as they are.
PasteOutcome Check_Table_Paste_Row(TableRows &table, int row, bool copied, const ConfirmOverwrite &confirm);
// Each moved cell takes the box state (or text) and the read-only flag of the cell it replaces. The last
// row is emptied and becomes read-only; its box in column 1 is on when firstOn, every other box off.
void Check_Table_Delete_Row(TableRows &table, int row, bool firstOn);
// The new row is emptied and becomes editable; its box in column 1 is on when firstOn.
void Check_Table_Insert_Row(TableRows &table, int row, bool firstOn);

void Column_Table_Copy_Row(const TableRows &table, int row);
// In use: a cell of a column that is not a Check column holds text after trimming. Check columns take
// the copied text too.
PasteOutcome Column_Table_Paste_Row(TableRows &table, int row, bool copied, const ConfirmOverwrite &confirm);
// Texts only; the last row is emptied.
void Column_Table_Delete_Row(TableRows &table, int row);
// The new row is empty, except "Y" in column 1 when firstY.
void Column_Table_Insert_Row(TableRows &table, int row, bool firstY);

// What the Enter key does in a table. The key is swallowed whenever the option is on and the key is
// Enter; the current cell moves only when it is outside the fixed row and column: to the next visible
// column, else to the first visible column of the next row, or of row 1 after the last row.
struct EnterJump {
    bool swallowKey = false;
    int row = -1;    // the new current cell; -1 when it does not move
    int column = -1;
    bool moves() const { return row >= 0; }
};
EnterJump enterJump(bool enterJumpsToNextField, bool keyIsEnter, int rowCount, const QList<int> &visibleColumns,
                    int row, int column);

// A double click widens its column to the widest content only on a heading, and only with the option on.
inline bool headerAutoSizes(bool doubleClickAutoSize, int row) { return doubleClickAutoSize && row == 0; }

}
