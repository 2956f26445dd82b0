/*
 * Checks the row operations on tables held in memory: deleting, inserting, copying and pasting,
 * for tables with check boxes and for tables of plain columns, and also the jump on Enter and the
 * sizing of the header. Row 0 is the heading and column 0 holds the row numbers, which stay in
 * place while the contents move. A copy fills the shared Row_Buffer, and a copy from a check table
 * also fills Row_Buffer_Is_Check; a later paste, even into another table, reads them. As these
 * buffers outlive the tables, init empties them before each test.
 */
#include "core/fields/TableHelpers.h"

#include <QtTest>

using namespace TableHelpers;

namespace {

// A check table shaped like the Set Access rules, shrunk: boxes in column 1, texts in 2..4.
TableRows checkTable(int rules = 4)
{
    // One row more than the rules, for the heading in row 0.
    TableRows t(rules + 1, 5);
    for (int r = 1; r <= rules; ++r)
        t.setText(r, 0, QString::number(r));
    t.addCheckBoxes(1, true);
    return t;
}

// Each text is the tag and its column, so tag "b" gives "b3" in column 3, and a cell that lands in
// the wrong place shows where it came from.
void fillCheckRow(TableRows &t, int row, const QString &tag, bool on)
{
    t.cell(row, 1).checked = on;
    for (int c = 2; c < t.columnCount(); ++c)
        t.setText(row, c, tag + QString::number(c));
}

// Shows a box as "[x]" or "[ ]", so one comparison covers number, box and texts. The read-only
// flags are not in it and need checks of their own.
QStringList rowTexts(const TableRows &t, int row)
{
    QStringList out;
    for (int c = 0; c < t.columnCount(); ++c)
        out.append(t.cell(row, c).hasCheck ? (t.cell(row, c).checked ? "[x]" : "[ ]") : t.text(row, c));
    return out;
}

// A column table shaped like the functions table: texts only, column 1 a Check column when asked.
TableRows columnTable(int rows, int columns)
{
    TableRows t(rows + 1, columns);
    for (int r = 1; r <= rows; ++r)
        t.setText(r, 0, QString::number(r));
    return t;
}

// Stands in for the question before overwriting: it gives a preset answer and counts how often it
// was asked. The function from confirm() keeps a pointer to this object, so the Asker must outlive
// the paste; the count adds up over all pastes that use the same one.
struct Asker {
    bool answer = true;
    int asked = 0;
    ConfirmOverwrite confirm()
    {
        return [this] {
            ++asked;
            return answer;
        };
    }
};

}

class TestTableHelpers : public QObject {
    Q_OBJECT

private slots:
    void init();
    void checkTableDeleteMovesRowsUp();
    void checkTableDeleteLastRow();
    void checkTableInsert();
    void columnTableDeleteAndInsert();
    void checkTableCopyPaste();
    void pasteAsksOnlyForRowsInUse_data();
    void pasteAsksOnlyForRowsInUse();
    void pasteRefusals();
    void copyInOneWindowPasteInAnother();
    void columnTableCopiesVisibleColumns();
    void columnRowIntoCheckTable();
    void rowsOutsideTheTable();
    void enterJump_data();
    void enterJump();
    void headerAutoSize();
};

// QtTest calls this before each test function and each data row. columnRowIntoCheckTable and
// rowsOutsideTheTable expect buffers that start empty and would otherwise depend on what ran
// before them.
void TestTableHelpers::init()
{
    Row_Buffer().clear();
    Row_Buffer_Is_Check().clear();
}

void TestTableHelpers::checkTableDeleteMovesRowsUp()
{
    TableRows t = checkTable();
    // Rows 1 to 4 get the tags a to d, with the boxes of rows 2 and 4 ticked, so a box that stays
    // behind when its row moves is noticed.
    for (int r = 1; r <= 4; ++r)
        fillCheckRow(t, r, QString(QChar(u'a' + r - 1)), r % 2 == 0);
    t.cell(3, 2).readOnly = true;

    // Row 1 goes, and b, c and d move to rows 1 to 3. The last argument is the state of the box in
    // the freed row 4: true here, false in checkTableDeleteLastRow.
    Check_Table_Delete_Row(t, 1, true);
    QCOMPARE(rowTexts(t, 1), (QStringList{"1", "[x]", "b2", "b3", "b4"}));
    QCOMPARE(rowTexts(t, 2), (QStringList{"2", "[ ]", "c2", "c3", "c4"}));
    QCOMPARE(rowTexts(t, 3), (QStringList{"3", "[x]", "d2", "d3", "d4"}));
    QCOMPARE(rowTexts(t, 4), (QStringList{"4", "[x]", "", "", ""}));
    // The read-only flag moves with its cell; the freed last row is read-only.
    QVERIFY(t.cell(2, 2).readOnly);
    QVERIFY(!t.cell(3, 2).readOnly);
    // Columns 1 to 4 of the freed row are locked; the row number in column 0 is not touched.
    for (int c = 1; c < 5; ++c)
        QVERIFY(t.cell(4, c).readOnly);
    QVERIFY(!t.cell(4, 0).readOnly);
}

void TestTableHelpers::checkTableDeleteLastRow()
{
    TableRows t = checkTable();
    fillCheckRow(t, 3, "c", false);
    fillCheckRow(t, 4, "d", true);
    // No row lies below to move up, so row 4 is only emptied. Its box was ticked, so the empty one
    // shows that the argument was applied.
    Check_Table_Delete_Row(t, 4, false);
    QCOMPARE(rowTexts(t, 3), (QStringList{"3", "[ ]", "c2", "c3", "c4"}));
    QCOMPARE(rowTexts(t, 4), (QStringList{"4", "[ ]", "", "", ""}));
    QVERIFY(t.cell(4, 3).readOnly);
    QVERIFY(!t.cell(3, 3).readOnly);
}

void TestTableHelpers::checkTableInsert()
{
    TableRows t = checkTable();
    for (int r = 1; r <= 4; ++r)
        fillCheckRow(t, r, QString(QChar(u'a' + r - 1)), false);
    t.cell(4, 2).readOnly = true;
    t.cell(2, 3).readOnly = true;

    // All the boxes are unticked before this, so the tick in the new row 2 can only come from the
    // argument.
    Check_Table_Insert_Row(t, 2, true);
    QCOMPARE(rowTexts(t, 1), (QStringList{"1", "[ ]", "a2", "a3", "a4"}));
    QCOMPARE(rowTexts(t, 2), (QStringList{"2", "[x]", "", "", ""}));
    QCOMPARE(rowTexts(t, 3), (QStringList{"3", "[ ]", "b2", "b3", "b4"}));
    QCOMPARE(rowTexts(t, 4), (QStringList{"4", "[ ]", "c2", "c3", "c4"})); // d is lost
    QVERIFY(!t.cell(2, 3).readOnly);  // the new row is editable
    QVERIFY(t.cell(3, 3).readOnly);   // the flag moved down with its cell
    QVERIFY(!t.cell(4, 2).readOnly);  // the last row's flag went out with it

    // Inserting at the last row moves nothing: row 4 loses c and comes out empty.
    Check_Table_Insert_Row(t, 4, false);
    QCOMPARE(rowTexts(t, 4), (QStringList{"4", "[ ]", "", "", ""}));
}

void TestTableHelpers::columnTableDeleteAndInsert()
{
    TableRows t = columnTable(3, 4);
    t.columns[2].hidden = true; // moves like any other column
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c < 4; ++c)
            t.setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));

    // In the last row an insert only empties the cells. With false column 1 stays empty too, while
    // the insert with true below writes "Y" there.
    Column_Table_Insert_Row(t, 3, false);
    QCOMPARE(rowTexts(t, 2), (QStringList{"2", "r2c1", "r2c2", "r2c3"}));
    QCOMPARE(rowTexts(t, 3), (QStringList{"3", "", "", ""}));

    Column_Table_Insert_Row(t, 1, true);
    QCOMPARE(rowTexts(t, 1), (QStringList{"1", "Y", "", ""}));
    QCOMPARE(rowTexts(t, 2), (QStringList{"2", "r1c1", "r1c2", "r1c3"}));
    QCOMPARE(rowTexts(t, 3), (QStringList{"3", "r2c1", "r2c2", "r2c3"}));

    // Undoes the insert above: the rows move up again and the last one is left empty. What the
    // insert pushed out at the bottom does not come back.
    Column_Table_Delete_Row(t, 1);
    QCOMPARE(rowTexts(t, 1), (QStringList{"1", "r1c1", "r1c2", "r1c3"}));
    QCOMPARE(rowTexts(t, 2), (QStringList{"2", "r2c1", "r2c2", "r2c3"}));
    QCOMPARE(rowTexts(t, 3), (QStringList{"3", "", "", ""}));
}

void TestTableHelpers::checkTableCopyPaste()
{
    TableRows t = checkTable();
    fillCheckRow(t, 1, "a", false);
    // Ticked beforehand, so that the empty box after the paste proves the "N" from the buffer was
    // applied.
    t.cell(3, 1).checked = true;
    t.cell(3, 4).readOnly = true;

    Check_Table_Copy_Row(t, 1);
    // Column 0 is not copied, so five columns give four entries; a box is stored as "Y" or "N",
    // and the second list marks which entries are boxes.
    QCOMPARE(Row_Buffer(), (QStringList{"N", "a2", "a3", "a4"}));
    QCOMPARE(Row_Buffer_Is_Check(), (QList<bool>{true, false, false, false}));

    Asker asker;
    QCOMPARE(Check_Table_Paste_Row(t, 3, true, asker.confirm()), PasteOutcome::Pasted);
    QCOMPARE(asker.asked, 0); // a ticked box alone does not make a row in use
    QCOMPARE(rowTexts(t, 3), (QStringList{"3", "[ ]", "a2", "a3", "a4"}));
    // The read-only flag belongs to the target cell: the paste writes its text and leaves the flag
    // alone.
    QVERIFY(t.cell(3, 4).readOnly);
    QVERIFY(!t.cell(3, 2).readOnly);
}

void TestTableHelpers::pasteAsksOnlyForRowsInUse_data()
{
    QTest::addColumn<bool>("checkKind");
    QTest::addColumn<QString>("cellText");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("pasted");

    // The two kinds differ on a cell that holds one blank: in a check table it makes the row one
    // in use, in a column table it does not.
    QTest::newRow("check table, blank counts") << true << " " << true << 1 << true;
    QTest::newRow("check table, No keeps the row") << true << "x" << false << 1 << false;
    // The answer is No and the row is pasted all the same, because the question is never asked.
    QTest::newRow("column table, blank does not count") << false << " " << false << 0 << true;
    QTest::newRow("column table, text counts") << false << "x" << true << 1 << true;
    QTest::newRow("column table, No keeps the row") << false << "x" << false << 1 << false;
}

void TestTableHelpers::pasteAsksOnlyForRowsInUse()
{
    QFETCH(bool, checkKind);
    QFETCH(QString, cellText);
    QFETCH(bool, answer);
    QFETCH(int, asked);
    QFETCH(bool, pasted);

    TableRows t = checkKind ? checkTable(2) : columnTable(2, 5);
    if (!checkKind) {
        t.columns[1].editor = CellEditor::Check;
        t.setText(2, 1, QStringLiteral("Y")); // a Check column never makes a row in use
    }
    for (int c = 2; c < 5; ++c)
        t.setText(1, c, QStringLiteral("v%1").arg(c));
    // Apart from the box or the Check column this is the only filled cell of row 2, so it alone
    // decides whether the question comes.
    t.setText(2, 3, cellText);
    const TableRows before = t;

    if (checkKind)
        Check_Table_Copy_Row(t, 1);
    else
        Column_Table_Copy_Row(t, 1);
    Asker asker;
    asker.answer = answer;
    const PasteOutcome outcome = checkKind ? Check_Table_Paste_Row(t, 2, true, asker.confirm())
                                           : Column_Table_Paste_Row(t, 2, true, asker.confirm());
    QCOMPARE(asker.asked, asked);
    QCOMPARE(outcome, pasted ? PasteOutcome::Pasted : PasteOutcome::Declined);
    // Neither outcome has a message: 0 stands for nothing to show, while the refusals in
    // pasteRefusals have numbers.
    QCOMPARE(pasteMessage(outcome), 0);
    if (pasted)
        QCOMPARE(t.text(2, 3), QStringLiteral("v3"));
    else
        QCOMPARE(t, before);
}

void TestTableHelpers::pasteRefusals()
{
    TableRows setAccess = checkTable(3);   // 4 columns from 1
    TableRows functions = columnTable(3, 4); // 3 columns from 1
    fillCheckRow(setAccess, 1, "s", true);
    functions.setText(1, 1, QStringLiteral("f"));
    const TableRows setAccessBefore = setAccess;
    const TableRows functionsBefore = functions;
    Asker asker;

    // Nothing copied from this table: refused whatever the buffer holds.
    Check_Table_Copy_Row(setAccess, 1);
    // The buffer holds four entries and this table takes three, yet the answer is NotCopied: the
    // third argument, false here, is looked at before the width.
    QCOMPARE(Column_Table_Paste_Row(functions, 2, false, asker.confirm()), PasteOutcome::NotCopied);
    QCOMPARE(pasteMessage(PasteOutcome::NotCopied), 902);

    // A row of the other table has another number of columns.
    QCOMPARE(Column_Table_Paste_Row(functions, 2, true, asker.confirm()), PasteOutcome::WrongColumnCount);
    QCOMPARE(pasteMessage(PasteOutcome::WrongColumnCount), 901);
    // Now the other way round: three entries in the buffer for a table that takes four.
    Column_Table_Copy_Row(functions, 1);
    QCOMPARE(Check_Table_Paste_Row(setAccess, 2, true, asker.confirm()), PasteOutcome::WrongColumnCount);
    QCOMPARE(Check_Table_Paste_Row(setAccess, 2, false, asker.confirm()), PasteOutcome::NotCopied);

    // A refusal comes before the question, so nobody is asked about a paste that cannot happen,
    // and neither table changes.
    QCOMPARE(asker.asked, 0);
    QCOMPARE(setAccess, setAccessBefore);
    QCOMPARE(functions, functionsBefore);
}

void TestTableHelpers::copyInOneWindowPasteInAnother()
{
    {
        TableRows first = checkTable(2);
        fillCheckRow(first, 2, "w", false);
        Check_Table_Copy_Row(first, 2);
    } // the window's table is gone; the copied row is not
    TableRows other = checkTable(2);
    Asker asker;
    QCOMPARE(Check_Table_Paste_Row(other, 1, true, asker.confirm()), PasteOutcome::Pasted);
    QCOMPARE(rowTexts(other, 1), (QStringList{"1", "[ ]", "w2", "w3", "w4"}));

    // Six columns leave five to fill from column 1, against the four entries copied.
    TableRows wider(3, 6);
    QCOMPARE(Check_Table_Paste_Row(wider, 1, true, asker.confirm()), PasteOutcome::WrongColumnCount);
}

void TestTableHelpers::columnTableCopiesVisibleColumns()
{
    TableRows t = columnTable(2, 5);
    t.columns[2].hidden = true;
    for (int c = 1; c < 5; ++c)
        t.setText(1, c, QStringLiteral("c%1").arg(c));
    // Set by hand, as if a check table had been copied earlier, to see that the copy below leaves
    // the flags as they are.
    Row_Buffer_Is_Check() = {true, false};
    Column_Table_Copy_Row(t, 1);
    QCOMPARE(Row_Buffer(), (QStringList{"c1", "c3", "c4"}));
    QCOMPARE(Row_Buffer_Is_Check(), (QList<bool>{true, false})); // only a check-table copy sets them

    Asker asker;
    QCOMPARE(Column_Table_Paste_Row(t, 2, true, asker.confirm()), PasteOutcome::Pasted);
    // Entries go to the visible columns in turn: "c3", the second entry, lands in column 3, and
    // the hidden column 2 stays empty.
    QCOMPARE(rowTexts(t, 2), (QStringList{"2", "c1", "", "c3", "c4"}));

    TableRows allShown = columnTable(2, 5); // four visible columns: the copied three do not fit
    QCOMPARE(Column_Table_Paste_Row(allShown, 1, true, asker.confirm()), PasteOutcome::WrongColumnCount);
}

void TestTableHelpers::columnRowIntoCheckTable()
{
    // A row of a column table as wide as the check table, and no check-table copy before it: no flags.
    TableRows column = columnTable(1, 5);
    for (int c = 1; c < 5; ++c)
        column.setText(1, c, QStringLiteral("t%1").arg(c));
    Column_Table_Copy_Row(column, 1);
    QVERIFY(Row_Buffer_Is_Check().isEmpty());

    TableRows t = checkTable(2);
    Asker asker;
    QCOMPARE(Check_Table_Paste_Row(t, 1, true, asker.confirm()), PasteOutcome::Pasted);
    // Without flags the first entry is not taken for the state of the box: "t1" appears nowhere,
    // the box is ticked, and the texts go into columns 2 to 4 as usual.
    QCOMPARE(rowTexts(t, 1), (QStringList{"1", "[x]", "t2", "t3", "t4"}));
}

void TestTableHelpers::rowsOutsideTheTable()
{
    TableRows t = checkTable(2);
    fillCheckRow(t, 1, "a", true);
    const TableRows before = t;
    Asker asker;
    // The heading, the first row past the end and a negative row; rows 1 and 2 are the valid ones.
    for (int row : {0, 3, -1}) {
        Check_Table_Delete_Row(t, row, true);
        Check_Table_Insert_Row(t, row, true);
        Column_Table_Delete_Row(t, row);
        Column_Table_Insert_Row(t, row, true);
        Check_Table_Copy_Row(t, row);
        // The buffer was empty at the start and must stay so: a copy from a row outside the table
        // stores nothing.
        QVERIFY(Row_Buffer().isEmpty());
    }
    Check_Table_Copy_Row(t, 1);
    // The buffer now fits and the table counts as copied from, so the row is the only reason left
    // to decline.
    QCOMPARE(Check_Table_Paste_Row(t, 0, true, asker.confirm()), PasteOutcome::Declined);
    // Covers the loop above too: none of the deletes and inserts there may have changed a cell.
    QCOMPARE(t, before);
}

// A target of -1 means that the cursor stays where it is. Whether the key is swallowed is a
// separate matter, as the last two rows show.
void TestTableHelpers::enterJump_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("swallowed");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toColumn");

    // A table of rows 0..3 whose visible columns are 1, 4 and 5.
    QTest::newRow("option off") << false << true << 1 << 1 << false << -1 << -1;
    QTest::newRow("other key") << true << false << 1 << 1 << false << -1 << -1;
    // From column 1 the next visible column is 4; columns 2 and 3 are passed over.
    QTest::newRow("next visible column") << true << true << 2 << 1 << true << 2 << 4;
    QTest::newRow("last column") << true << true << 2 << 5 << true << 3 << 1;
    // After the last row the jump goes back to row 1, not to the heading in row 0.
    QTest::newRow("last cell of the last row") << true << true << 3 << 5 << true << 1 << 1;
    QTest::newRow("heading row") << true << true << 0 << 4 << true << -1 << -1;
    QTest::newRow("row numbers") << true << true << 2 << 0 << true << -1 << -1;
}

void TestTableHelpers::enterJump()
{
    QFETCH(bool, option);
    QFETCH(bool, enter);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, swallowed);
    QFETCH(int, toRow);
    QFETCH(int, toColumn);

    // The 4 counts the heading row, so 3 is the last row. The namespace is needed because the test
    // function has the same name and hides the helper.
    const EnterJump j = TableHelpers::enterJump(option, enter, 4, {1, 4, 5}, row, column);
    QCOMPARE(j.swallowKey, swallowed);
    QCOMPARE(j.row, toRow);
    QCOMPARE(j.column, toColumn);
    QCOMPARE(j.moves(), toRow >= 0);
}

void TestTableHelpers::headerAutoSize()
{
    // Only true together with 0 gives a yes; changing either argument alone turns it into a no.
    QVERIFY(headerAutoSizes(true, 0));
    QVERIFY(!headerAutoSizes(false, 0));
    QVERIFY(!headerAutoSizes(true, 1));
}

QTEST_GUILESS_MAIN(TestTableHelpers)
#include "tst_tablehelpers.moc"
