// Typing into the rule tables as a user does, key by key: a list cell gathers the typed letters into one
// search and commits on Tab, Return or leaving it; Return never drops a list down; a list shows at most
// 16 rows.
#include "DaliWindowDriver.h"

#include "core/dali/Dali2Vocabulary.h"

namespace {
// Twelve function rules whose mnemonics are tog1 to tog12, and one Set Access row of a device.
QByteArray rulesFile()
{
    // The loop counts from 1, so a rule's number, its one-based row and the digits of its mnemonic
    // agree: the last pass, with i = 12, writes tog12. The Function list of Set Access is expected
    // to show that rule as "12 - tog12".
    QByteArray functions;
    for (int i = 1; i <= 12; ++i)
        functions += R"(<row Function="Toggle" Condition="No Condition" Value="1" Channel="DALI Channel 0" Val="0" )"
                     R"(Next_Function="0" Mnemonic="tog)" + QByteArray::number(i) + R"("/>)";
    // The Set Access row leaves Function, NumBytes and Mnemonic blank but sets Type to Dimmer.
    // Tests that type into Function or NumBytes therefore start from an empty cell, and those that
    // type into Type have to replace a text.
    return "<DALI2_Access><DALI2_Functions_Rules>" + functions
           + R"(</DALI2_Functions_Rules><DALI2_SetAccess_Rules><row Enable="Y" DeviceSensor="Device" Type="Dimmer" )"
             R"(ChannelNumber="1" Instance="0" Command="0" TimeSend="0" TimeOut="0" Function="" Position="0" )"
             R"(NumBytes="" Mnemonic=""/></DALI2_SetAccess_Rules></DALI2_Access>)";
}

using Cells = QList<std::pair<int, QString>>;
}
// QVariant has to know Cells before addColumn and QFETCH can carry it. The macro specialises a Qt
// template, so it stands outside the unnamed namespace and ahead of its first use.
Q_DECLARE_METATYPE(Cells)

class TestDaliAccessTyping : public QObject {
    Q_OBJECT
private slots:
    void typedKeysFillTheCells_data();
    void typedKeysFillTheCells();
    void returnCommitsAndNeverDropsTheList();
    void enterMovesOnWhenTheOptionSaysSo();
    void aClickElsewhereCommits();
    void aListShowsAtMostSixteenRows();
    void aListIsAsWideAsItsEntries_data();
    void aListIsAsWideAsItsEntries();
    void typingIntoADroppedList();
    void keysTakeAnEntryOfTheDroppedList();
};

// Rows and columns are passed to goTo and to the model's text(), where rows count from 1 and
// column 0 holds the row number. In the keys, \t is Tab, \r is Return and \b is Backspace; the
// remaining characters are typed as they stand.
void TestDaliAccessTyping::typedKeysFillTheCells_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<Cells>("expected");
    // The page column is declared as int and Qt Test requires the streamed type to match it, so
    // the enum values are converted here once.
    const int sa = int(TFDALI_Access::SetAccessPage);
    const int fn = int(TFDALI_Access::FunctionsPage);

    QTest::newRow("Led in a device's Type") << sa << 1 << SaType << "Led\t" << Cells{{SaType, "Led Lamp"}};
    // Both digits must count as one search: 1 alone also begins the numbers 10 and 11, while 12
    // leads to the rule that rulesFile() wrote last.
    QTest::newRow("12 in Function") << sa << 1 << SaFunction << "12\r" << Cells{{SaFunction, "12 - tog12"}};
    // One run of keys crosses four neighbouring cells. Tab commits a cell and moves right, so 200
    // lands in FnVal, 0 in FnNext and tog in FnMnemonic, where Return ends the run.
    QTest::newRow("a functions row") << fn << 1 << FnChannel << "DALI Group 1\t200\t0\ttog\r"
                                     << Cells{{FnChannel, "DALI Group 1"}, {FnVal, "200"}, {FnNext, "0"},
                                              {FnMnemonic, "tog"}};
    // The file has one Set Access row, so row 2 starts out blank and is filled from typing alone.
    QTest::newRow("a new Set Access row") << sa << 2 << SaDevSen << "Device\tLed Lamp\t7\t0\r"
                                          << Cells{{SaDevSen, "Device"}, {SaType, "Led Lamp"}, {SaCh, "7"},
                                                   {SaInstance, "0"}};
    QTest::newRow("letter case does not matter") << sa << 2 << SaDevSen << "sensor\tpush b\t"
                                                 << Cells{{SaDevSen, "Sensor"}, {SaType, "Push Button"}};
    // One letter takes the first match, Division. The next case types on to "dim d", blank
    // included, and must leave that entry for Dim Down.
    QTest::newRow("the first entry that begins so") << fn << 1 << FnFunction << "d\t"
                                                    << Cells{{FnFunction, "Division"}};
    QTest::newRow("more letters, a later entry") << fn << 1 << FnFunction << "dim d\t"
                                                 << Cells{{FnFunction, "Dim Down"}};
    // After the Backspace the search is "DALI Group 1". Group 12 begins with these letters too, so
    // the cell has to go back to the shorter entry and not stay on the one already found.
    QTest::newRow("Backspace takes a letter back") << fn << 1 << FnChannel << "DALI Group 12\b\r"
                                                   << Cells{{FnChannel, "DALI Group 1"}};
    QTest::newRow("a condition") << fn << 1 << FnCondition << "when g\r"
                                 << Cells{{FnCondition, "When Greater to Value"}};
    QTest::newRow("a whole entry in small letters") << fn << 1 << FnChannel << "dali broadcast\r"
                                                    << Cells{{FnChannel, "DALI Broadcast"}};
    QTest::newRow("Num Bytes") << sa << 1 << SaNumBytes << "2\r" << Cells{{SaNumBytes, "2"}};
    // "Mo" stays as two letters instead of being completed to an entry, and the condition keeps
    // the "No Condition" that rulesFile() wrote.
    QTest::newRow("an event or value is kept as typed") << fn << 1 << FnValue << "Mo\t"
                                                        << Cells{{FnValue, "Mo"}, {FnCondition, "No Condition"}};
    // The typed text takes the spelling of the event, but the condition stays as it was. Compare
    // keysTakeAnEntryOfTheDroppedList, where taking an entry from the dropped list also sets the
    // condition.
    QTest::newRow("an event typed whole is that event, not a pick") << fn << 1 << FnValue << "short press\r"
                                                  << Cells{{FnValue, "Short Press"}, {FnCondition, "No Condition"}};
    // Return opens the cell on its saved Dimmer, a single Backspace empties the whole text, and
    // Tab must commit the empty cell rather than bring the old entry back.
    QTest::newRow("an emptied list cell") << sa << 1 << SaType << "\r\b\t" << Cells{{SaType, ""}};
}

// Runs once for each data row with a fresh driver and window. The rules file has to be in place
// before the page is shown, since the window takes its rows from it.
void TestDaliAccessTyping::typedKeysFillTheCells()
{
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, keys);
    QFETCH(Cells, expected);
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile()));
    TFDALI_Access w(d.g, d.prompts);
    auto *view = DaliWindowDriver::showPage(w, page);
    d.goTo(view, row, column);
    d.keys(keys);
    GridModel *model = page == TFDALI_Access::SetAccessPage ? w.setAccessModel() : w.functionsModel();
    for (const auto &[c, text] : expected)
        QCOMPARE(model->text(row, c), text);
    // An empty list of prompts means that the typing was accepted without a message, which the
    // cell texts alone would not show.
    QCOMPARE(d.prompts.texts(), QStringList());
}

void TestDaliAccessTyping::returnCommitsAndNeverDropsTheList()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    auto *devices = d.find<GridView>(&w, "ACG_DALI_Device");
    // Column 5 is the recall level. Row 3 is the device numbered 2, because rows count from 1 and
    // devices from 0; the saved element checked at the end is named accordingly.
    d.goTo(devices, 3, 5);
    // Return on a list cell opens it closed; Return in it commits; neither drops the list down.
    d.keys("\r");
    auto *combo = qobject_cast<QComboBox *>(d.openedEditor(devices));
    QVERIFY2(combo, "Return opens the cell");
    QVERIFY(!combo->view()->isVisible());
    // Two recall entries share the beginning "Recall ", so the letter o is what decides between
    // Min-Max and Old Value.
    d.keys("recall o\r");
    QVERIFY(!d.openedEditor(devices));
    // The editor has closed by now, so the question about an open list goes to the application and
    // no longer to the combo box.
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(w.deviceModel()->text(3, 5), QStringLiteral("Recall Old Value Level for Switch"));
    d.keys("\r");
    QVERIFY(!QApplication::activePopupWidget());
    // So the next click reaches OK, which saves.
    d.click(&w, "Btn_OK");
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(TestSupport::readAll(d.g.daliAccessPath)
                .contains("<DALI_ID_DEVICE_2_RECALL_LEVEL>Recall Old Value Level for Switch<"));
}

void TestDaliAccessTyping::enterMovesOnWhenTheOptionSaysSo()
{
    DaliWindowDriver d;
    // The option is set before the window is built, so the window has it from the start whenever
    // it reads it.
    d.g.enterJumpsToNextField = true;
    TFDALI_Access w(d.g, d.prompts);
    auto *asg = DaliWindowDriver::showPage(w, TFDALI_Access::SetAccessPage);
    d.goTo(asg, 1, SaDevSen);
    d.keys("sen\r");
    QCOMPARE(w.setAccessModel()->text(1, SaDevSen), QStringLiteral("Sensor"));
    // Return has moved the current cell one column to the right, as Tab does. The next keys rely
    // on this: "occ" goes into Type and "5" into the channel number without another goTo, and the
    // last Return ends on SaInstance.
    QCOMPARE(asg->currentIndex(), d.at(asg, 1, SaType));
    d.keys("occ\r5\r");
    QCOMPARE(w.setAccessModel()->text(1, SaType), QStringLiteral("Occupancy Sensor"));
    QCOMPARE(w.setAccessModel()->text(1, SaCh), QStringLiteral("5"));
    QCOMPARE(asg->currentIndex(), d.at(asg, 1, SaInstance));
    QVERIFY(!QApplication::activePopupWidget());
}

void TestDaliAccessTyping::aClickElsewhereCommits()
{
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile()));
    TFDALI_Access w(d.g, d.prompts);
    auto *asg = DaliWindowDriver::showPage(w, TFDALI_Access::SetAccessPage);
    d.goTo(asg, 1, SaType);
    // No Tab or Return follows, so the editor is still open and "conv" has not been committed by a
    // key when the mouse is pressed.
    d.keys("conv");
    QVERIFY(d.openedEditor(asg));
    // The click goes to another row and column of the same table, so leaving the cell is the one
    // thing that can commit it. The events are then processed so that the editor can close before
    // it is looked for.
    QTest::mouseClick(asg->viewport(), Qt::LeftButton, {}, asg->visualRect(d.at(asg, 4, SaCh)).center());
    QCoreApplication::processEvents();
    QVERIFY(!d.openedEditor(asg));
    QCOMPARE(w.setAccessModel()->text(1, SaType), QStringLiteral("Converter"));
    QCOMPARE(d.prompts.texts(), QStringList());
}

void TestDaliAccessTyping::aListShowsAtMostSixteenRows()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    auto *acg = DaliWindowDriver::showPage(w, TFDALI_Access::FunctionsPage);
    d.goTo(acg, 1, FnChannel);
    d.keys("\r\x1f"); // open the cell, then Alt+Down
    auto *combo = qobject_cast<QComboBox *>(d.openedEditor(acg));
    QVERIFY(combo);
    QAbstractItemView *list = combo->view();
    QVERIFY(list->isVisible());
    QCOMPARE(combo->count(), 81);
    // The list may open scrolled to the current entry. Going to the top first makes the two
    // positions below count from entry 0.
    list->scrollToTop();
    const QRect inside = list->viewport()->rect();
    QCOMPARE(list->indexAt(inside.topLeft()).row(), 0);
    // bottom() is the last pixel line inside the viewport. Entry 15 there and entry 0 at the top
    // make 16 rows; a taller list would give a higher row, or -1 where no entry lies under the
    // point.
    QCOMPARE(list->indexAt(QPoint(1, inside.bottom())).row(), 15);
    d.keys("\x1b");
    QVERIFY(!list->isVisible());
}

// Both columns hold entries whose text is long for the column, which is what the test needs; it
// checks this itself before it judges the list.
void TestDaliAccessTyping::aListIsAsWideAsItsEntries_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("a device's Type, narrower than High Voltage Discharge") << SaType;
    QTest::newRow("Function, narrower than the mnemonics") << SaFunction;
}

void TestDaliAccessTyping::aListIsAsWideAsItsEntries()
{
    // A dropped-down list may be wider than its column, never cut its entries: the mnemonic after the
    // number is how the user tells one function rule from another.
    QFETCH(int, column);
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile()));
    TFDALI_Access w(d.g, d.prompts);
    auto *view = DaliWindowDriver::showPage(w, TFDALI_Access::SetAccessPage);
    d.goTo(view, 1, column);
    d.keys("\r\x1f");
    auto *combo = qobject_cast<QComboBox *>(d.openedEditor(view));
    QVERIFY(combo);
    QAbstractItemView *list = combo->view();
    QVERIFY(list->isVisible());
    // The list's own font is measured, as its entries are drawn with that and not necessarily with
    // the table's.
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    // This guards the test itself: with a column 120 pixels wide the longest entry must exceed
    // 100. If the entries were much shorter than the column, the width check below would pass
    // without proving anything.
    QVERIFY2(widest > view->columnWidth(column) - 20, "the column must be narrower than its entries to show the fault");
    for (int i = 0; i < combo->count(); ++i) {
        const QModelIndex item = list->model()->index(i, 0);
        // The size hint covers what the delegate adds around the text, and the viewport leaves out
        // the scroll bar, so this asks for more than the bare text width measured above.
        QVERIFY2(list->viewport()->width() >= list->sizeHintForIndex(item).width(), qPrintable(combo->itemText(i)));
    }
    d.keys("\x1b");
}

void TestDaliAccessTyping::typingIntoADroppedList()
{
    // A click drops the list; the letters typed then still go into the cell's search, and Tab takes it.
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    auto *acg = DaliWindowDriver::showPage(w, TFDALI_Access::FunctionsPage);
    d.goTo(acg, 1, FnChannel);
    const QPoint cell = acg->visualRect(d.at(acg, 1, FnChannel)).center();
    QTest::mouseClick(acg->viewport(), Qt::LeftButton, {}, cell);
    QCoreApplication::processEvents();
    // The list may drop down only after further events, so the check is repeated for a while
    // before it fails.
    QTRY_VERIFY(QApplication::activePopupWidget());
    d.keys("dali group 16\t300\t");
    QCOMPARE(w.functionsModel()->text(1, FnChannel), QStringLiteral("DALI Group 16"));
    QCOMPARE(w.functionsModel()->text(1, FnVal), QStringLiteral("300"));
    QVERIFY(!QApplication::activePopupWidget());
}

void TestDaliAccessTyping::keysTakeAnEntryOfTheDroppedList()
{
    // Return and Tab in a dropped-down list take the highlighted entry, as a pick: an event's condition follows.
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    auto *acg = DaliWindowDriver::showPage(w, TFDALI_Access::FunctionsPage);
    // Opens the current cell, drops its list, presses Down the given number of times and returns
    // the highlighted text. An empty string means that the list did not open. The key target is
    // asked for again at each press, so the keys follow whatever takes them at that moment.
    const auto highlightAfterDown = [&](int presses) {
        d.keys("\r\x1f");
        auto *combo = qobject_cast<QComboBox *>(d.openedEditor(acg));
        if (!combo || !QApplication::activePopupWidget())
            return QString();
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(d.keyTarget(), Qt::Key_Down);
        return combo->view()->currentIndex().data().toString();
    };
    d.goTo(acg, 1, FnValue);
    const QString first = highlightAfterDown(2);
    // The list holds events as well as values. The condition rule is about events, so the test
    // first makes sure that two presses led to one.
    QVERIFY(Dali2Vocabulary::EventNames().contains(first));
    d.keys("\r");
    QCOMPARE(w.functionsModel()->text(1, FnValue), first);
    QCOMPARE(w.functionsModel()->text(1, FnCondition), Dali2Vocabulary::requiredCondition(first));
    QVERIFY(!d.openedEditor(acg));

    d.goTo(acg, 2, FnValue);
    // Eleven presses reach a different entry in a fresh row, so nothing set by the first half can
    // make the second half pass.
    const QString second = highlightAfterDown(11);
    // Without a required condition the comparison below could succeed on an empty cell, with
    // nothing having followed the pick.
    QVERIFY(!Dali2Vocabulary::requiredCondition(second).isEmpty());
    d.keys("\t");
    QCOMPARE(w.functionsModel()->text(2, FnValue), second);
    QCOMPARE(w.functionsModel()->text(2, FnCondition), Dali2Vocabulary::requiredCondition(second));
    QCOMPARE(acg->currentIndex(), d.at(acg, 2, FnChannel)); // Tab moved on
    QCOMPARE(d.prompts.texts(), QStringList());
}

QTEST_MAIN(TestDaliAccessTyping)
#include "tst_dali_access_typing.moc"
