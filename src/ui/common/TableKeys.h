#pragma once

class GridView;
class QAbstractButton;
class QAbstractItemView;
class QTabWidget;

// The keys that lead out of a table, wherever its keyboard focus is: on a cell, in a cell's editor or
// in a dropped-down list. Tab and Shift+Tab leave a table at its ends (GridView); these do the rest.
namespace TableKeys {

// Ctrl+Return and Ctrl+Enter press the window's confirming button.
void confirmWith(QAbstractItemView *table, QAbstractButton *ok);

// Ctrl+Tab and Ctrl+Page Down show the next page, Ctrl+Shift+Tab and Ctrl+Page Up the one before, each
// wrapping around; the cell being edited is committed first, and the new page's table takes the keys.
void switchPagesFrom(GridView *table, QTabWidget *pages);

}
