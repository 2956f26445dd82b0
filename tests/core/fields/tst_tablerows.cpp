#include "core/fields/TableRows.h"

#include <QtTest>

class TestTableRows : public QObject {
    Q_OBJECT

private slots:
    void shapeAndTicks();
};

void TestTableRows::shapeAndTicks()
{
    TableRows t(5, 4);
    QCOMPARE(t.rowCount(), 5);
    QCOMPARE(t.columnCount(), 4);
    QCOMPARE(t.lastRow(), 4);
    QCOMPARE(t.visibleColumns(), (QList<int>{1, 2, 3}));
    t.columns[2].hidden = true;
    QCOMPARE(t.visibleColumns(), (QList<int>{1, 3}));

    // Boxes go on the rule rows only, never on the headings.
    t.addCheckBoxes(1, true);
    QVERIFY(!t.cell(0, 1).hasCheck);
    QVERIFY(t.cell(4, 1).hasCheck && t.isTicked(4, 1));

    // A Check column shows its text: exactly "Y" is a ticked box.
    t.columns[3].editor = CellEditor::Check;
    t.setText(2, 3, QStringLiteral("Y"));
    t.setText(3, 3, QStringLiteral("y"));
    QVERIFY(t.isTicked(2, 3));
    QVERIFY(!t.isTicked(3, 3));
    t.setText(2, 2, QStringLiteral("Y"));
    QVERIFY(!t.isTicked(2, 2)); // a text column has no box
}

QTEST_GUILESS_MAIN(TestTableRows)
#include "tst_tablerows.moc"
