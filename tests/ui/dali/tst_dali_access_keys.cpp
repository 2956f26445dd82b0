// What the rule tables keep of the keys and clicks a user gives them: keys typed right after a click, a
// list left without a choice, a typo in a row typed with Tab, the wheel, and the keys that lead out of
// the table to the pages and OK.
#include "DaliWindowDriver.h"

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// Two function rules and one Set Access row of a device whose Command is 77.
QByteArray rulesFile()
{
    return R"(<DALI2_Access><DALI2_Functions_Rules>)"
           R"(<row Function="Toggle" Condition="No Condition" Value="1" Channel="DALI Channel 0" Val="10" Next_Function="0" Mnemonic="m1"/>)"
           R"(<row Function="Set Out" Condition="No Condition" Value="1" Channel="DALI Channel 1" Val="20" Next_Function="0" Mnemonic="m2"/>)"
           R"(</DALI2_Functions_Rules><DALI2_SetAccess_Rules><row Enable="Y" DeviceSensor="Device" Type="Dimmer" )"
           R"(ChannelNumber="1" Instance="0" Command="77" TimeSend="0" TimeOut="0" Function="" Position="0" )"
           R"(NumBytes="" Mnemonic=""/></DALI2_SetAccess_Rules></DALI2_Access>)";
}

// The page's table in the active window, with the keyboard focus, as a user finds it.
GridView *showPage(DaliWindowDriver &, TFDALI_Access &w, int page)
{
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        qWarning("the window did not become active");
    GridView *view = DaliWindowDriver::showPage(w, page);
    view->setFocus();
    return view;
}

GridModel *modelOf(TFDALI_Access &w, int page)
{
    return page == TFDALI_Access::SetAccessPage ? w.setAccessModel() : w.functionsModel();
}

void clickCell(GridView *view, int row, int column)
{
    const QModelIndex i = DaliWindowDriver::at(view, row, column);
    view->scrollTo(i);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(i).center());
}
}

class TestDaliAccessKeys : public QObject {
    Q_OBJECT
private slots:
    void keysRightAfterAClick_data();
    void keysRightAfterAClick();
    void aListLeftWithoutAChoice_data();
    void aListLeftWithoutAChoice();
    void aDoubleClickKeepsWhatTheFirstClickOpened();
    void aTypoCostsOneCell();
    void theWheelScrolls();
    void keysOutOfTheTable();
    void controlReturnIsOk_data();
    void controlReturnIsOk();
};

void TestDaliAccessKeys::keysRightAfterAClick_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("current"); // the clicked cell was the current one already
    QTest::addColumn<int>("delay");    // ms between the click and the first key
    QTest::addColumn<QString>("typed");
    const int sa = TFDALI_Access::SetAccessPage;
    const int fn = TFDALI_Access::FunctionsPage;
    const struct {
        const char *name;
        int page, row, column;
        const char *typed;
    } cells[] = {
        {"Brightness", fn, 1, FnVal, "128"},
        {"Condition, a list", fn, 1, FnCondition, "XOR Logic with Value"},
        {"Event / Value, an editable list", fn, 2, FnValue, "12.5"},
        {"Mnemonic, a text", fn, 2, FnMnemonic, "hall lights"},
        {"Command from 77", sa, 1, SaCommand, "78"},
        {"Type, a list", sa, 1, SaType, "Led Lamp"},
    };
    for (const auto &cell : cells)
        for (bool current : {true, false})
            for (int delay : {0, 50, 150, 250})
                QTest::addRow("%s, %s, after %d ms", cell.name, current ? "current" : "another", delay)
                    << cell.page << cell.row << cell.column << current << delay << QString::fromLatin1(cell.typed);
}

void TestDaliAccessKeys::keysRightAfterAClick()
{
    // As in any spreadsheet: a key on a cell after a click starts editing it with that key, at any moment,
    // whether the click was on the current cell or made another one current.
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, current);
    QFETCH(int, delay);
    QFETCH(QString, typed);
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile()));
    TFDALI_Access w(d.g, d.prompts);
    GridView *view = showPage(d, w, page);
    d.goTo(view, current ? row : row + 1, column);
    clickCell(view, row, column);
    QCOMPARE(view->currentIndex(), d.at(view, row, column));
    if (delay)
        QTest::qWait(delay);
    // At a brisk typist's pace, each key to wherever the keyboard is at that moment.
    for (const QChar ch : typed) {
        QTest::qWait(40);
        QWidget *target = d.keyTarget();
        QVERIFY(target);
        QTest::keyClick(target, ch.toLatin1());
    }
    QTest::keyClick(d.keyTarget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    QCOMPARE(modelOf(w, page)->text(row, column), typed);
    QCOMPARE(d.prompts.texts(), QStringList());
}

void TestDaliAccessKeys::aListLeftWithoutAChoice_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("leave"); // "tab", "return", "click", "esc"
    const int sa = TFDALI_Access::SetAccessPage;
    const int fn = TFDALI_Access::FunctionsPage;
    const struct {
        const char *name;
        int page, row, column;
    } cells[] = {
        {"an empty Function", fn, 3, FnFunction},  {"an empty Condition", fn, 3, FnCondition},
        {"an empty Channel", fn, 3, FnChannel},    {"an empty Dev/Sen", sa, 2, SaDevSen},
        {"an empty Function number", sa, 1, SaFunction}, {"an empty Num Bytes", sa, 1, SaNumBytes},
        {"a Type that holds Dimmer", sa, 1, SaType}, {"an empty Event / Value", fn, 3, FnValue},
    };
    for (const auto &cell : cells)
        for (const char *leave : {"tab", "return", "click", "esc"})
            QTest::addRow("%s, %s", cell.name, leave) << cell.page << cell.row << cell.column << QString(leave);
}

void TestDaliAccessKeys::aListLeftWithoutAChoice()
{
    // The entry a list opens on, or under the mouse, is no choice: the cell stays as it was.
    QFETCH(int, page);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, leave);
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile()));
    TFDALI_Access w(d.g, d.prompts);
    GridView *view = showPage(d, w, page);
    GridModel *model = modelOf(w, page);
    const QString before = model->text(row, column);
    d.goTo(view, row, column);
    clickCell(view, row, column);
    if (column == FnValue && page == TFDALI_Access::FunctionsPage)
        d.keys("\x1f"); // an editable list drops down by Alt+Down
    QTRY_VERIFY(QApplication::activePopupWidget());
    auto *combo = qobject_cast<QComboBox *>(d.openedEditor(view));
    QVERIFY(combo);
    // The mouse passes over an entry on its way.
    QAbstractItemView *list = combo->view();
    list->setCurrentIndex(list->model()->index(1, 0));
    if (leave == "click") {
        const QPoint elsewhere = view->visualRect(d.at(view, row + 2, 1)).center();
        QApplication::activePopupWidget()->close();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, elsewhere);
    } else {
        d.keys(leave == "tab" ? "\t" : leave == "return" ? "\r" : "\x1b\x1b");
    }
    QCoreApplication::processEvents();
    QVERIFY(!QApplication::activePopupWidget());
    if (leave == "tab")
        QCOMPARE(view->currentIndex(), d.at(view, row, column + 1));
    else if (leave == "click")
        QCOMPARE(view->currentIndex(), d.at(view, row + 2, 1));
    else
        QVERIFY(!d.openedEditor(view));
    QCOMPARE(model->text(row, column), before);
    QCOMPARE(d.prompts.texts(), QStringList());

    // Moved to with the keys, the entry is a choice.
    if (leave == "tab") {
        d.goTo(view, row, column);
        clickCell(view, row, column);
        if (column == FnValue && page == TFDALI_Access::FunctionsPage)
            d.keys("\x1f");
        QTRY_VERIFY(QApplication::activePopupWidget());
        combo = qobject_cast<QComboBox *>(d.openedEditor(view));
        QVERIFY(combo);
        QTest::keyClick(d.keyTarget(), Qt::Key_Down);
        const QString highlighted = combo->view()->currentIndex().data().toString();
        QVERIFY(!highlighted.isEmpty());
        d.keys("\t");
        QCOMPARE(model->text(row, column), highlighted);
    }
}

void TestDaliAccessKeys::aDoubleClickKeepsWhatTheFirstClickOpened()
{
    // The first click on the current cell opens it at once; the second one of a double click lands on
    // what that opened and leaves it so: the list stays dropped, the text stays selected whole.
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile()));
    TFDALI_Access w(d.g, d.prompts);
    GridView *acg = showPage(d, w, TFDALI_Access::FunctionsPage);
    d.goTo(acg, 1, FnCondition);
    clickCell(acg, 1, FnCondition);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QWidget *popup = QApplication::activePopupWidget();
    // While a list is dropped down every click goes to it, wherever it lands.
    const QPoint cell = acg->viewport()->mapToGlobal(acg->visualRect(d.at(acg, 1, FnCondition)).center());
    QTest::mouseDClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(cell));
    QCoreApplication::processEvents();
    QVERIFY(popup->isVisible());
    // A click after the double-click time is a click of its own, which closes the list.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(cell));
    QCoreApplication::processEvents();
    QVERIFY(!popup->isVisible());
    d.keys("\x1b");

    d.goTo(acg, 2, FnMnemonic);
    clickCell(acg, 2, FnMnemonic);
    auto *edit = qobject_cast<QLineEdit *>(d.openedEditor(acg));
    QVERIFY(edit);
    edit->setText(QStringLiteral("two words"));
    edit->selectAll();
    const QPoint second = edit->rect().center();
    QTest::mousePress(edit, Qt::LeftButton, {}, second);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, second);
    QTest::mouseDClick(edit, Qt::LeftButton, {}, second);
    QCOMPARE(edit->selectedText(), QStringLiteral("two words"));
    d.keys("x\t");
    QCOMPARE(w.functionsModel()->text(2, FnMnemonic), QStringLiteral("x"));
}

void TestDaliAccessKeys::aTypoCostsOneCell()
{
    // A row typed with Tab in which the Type is mistyped: that cell stays as it was and the window says
    // so in its status line; the keys after the Tab land in the next cells as typed.
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile()));
    TFDALI_Access w(d.g, d.prompts);
    GridView *asg = showPage(d, w, TFDALI_Access::SetAccessPage);
    auto *status = d.find<QLabel>(&w, "L_Status");
    QVERIFY(status && status->text().isEmpty());
    d.goTo(asg, 2, SaDevSen);
    d.keys("Device\tLez\t7 0\t0\t");
    GridModel *model = w.setAccessModel();
    QCOMPARE(model->text(2, SaDevSen), QStringLiteral("Device"));
    QCOMPARE(model->text(2, SaType), QString());
    QCOMPARE(model->text(2, SaCh), QStringLiteral("7 0"));
    QCOMPARE(model->text(2, SaInstance), QStringLiteral("0"));
    QCOMPARE(asg->currentIndex(), d.at(asg, 2, SaCommand));
    QCOMPARE(d.prompts.texts(), QStringList());
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("Set Access row 2, Type: no entry of the list begins with \"Lez\". The "
                                            "cell keeps its previous value."));

    // OK names the cell, once, and writes nothing; then the rule check names the row.
    d.prompts.shown.clear();
    const QString said = status->text();
    d.click(&w, "Btn_OK");
    QCOMPARE(d.prompts.texts(), QStringList{said});
    QCOMPARE(asg->currentIndex(), d.at(asg, 2, SaType));
    d.prompts.shown.clear();
    d.click(&w, "Btn_OK");
    QCOMPARE(d.prompts.texts(),
             QStringList{"Set Access - Error Row 2!! The Type selected is not compatible with the Device"});
    QVERIFY(w.isVisible());
    QVERIFY(!QFileInfo::exists(d.g.daliAccessPath));
    QVERIFY(status->text().isEmpty());

    // Typed again, the cell takes the entry and the status line has nothing more to say.
    d.goTo(asg, 1, SaType);
    d.keys("xx\t");
    QVERIFY(!status->text().isEmpty());
    d.goTo(asg, 1, SaType);
    d.keys("conv\t");
    QCOMPARE(model->text(1, SaType), QStringLiteral("Converter"));
    QVERIFY(status->text().isEmpty());
}

void TestDaliAccessKeys::theWheelScrolls()
{
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile()));
    TFDALI_Access w(d.g, d.prompts);
    GridView *asg = showPage(d, w, TFDALI_Access::SetAccessPage);
    d.goTo(asg, 1, SaType);
    d.keys("\r");
    auto *combo = qobject_cast<QComboBox *>(d.openedEditor(asg));
    QVERIFY(combo && !combo->view()->isVisible());
    QScrollBar *bar = asg->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    // Two notches over the closed editor: the table scrolls and the cell keeps its type.
    for (int notch = 0; notch < 2; ++notch) {
        const QPointF pos = QPointF(combo->rect().center());
        QWheelEvent wheel(pos, combo->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(combo, &wheel);
    }
    QVERIFY(bar->value() > 0);
    QCOMPARE(combo->currentText(), QStringLiteral("Dimmer"));
    d.goTo(asg, 1, SaCh);
    QCOMPARE(w.setAccessModel()->text(1, SaType), QStringLiteral("Dimmer"));
    QCOMPARE(d.prompts.texts(), QStringList());
}

void TestDaliAccessKeys::keysOutOfTheTable()
{
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile()));
    TFDALI_Access w(d.g, d.prompts);
    GridView *acg = showPage(d, w, TFDALI_Access::FunctionsPage);
    auto *tabs = d.find<QTabWidget>(&w, "PC_DALI");

    // Tab from the last cell, editor open or not, goes on to the next control; Shift+Tab from the first
    // one to the control before. In between Tab moves from cell to cell.
    d.goTo(acg, TFDALI_Access::FunctionRows, FnNext);
    d.keys("\t");
    QCOMPARE(acg->currentIndex(), d.at(acg, TFDALI_Access::FunctionRows, FnMnemonic));
    QVERIFY(acg->hasFocus());
    d.keys("end\t");
    QCOMPARE(w.functionsModel()->text(TFDALI_Access::FunctionRows, FnMnemonic), QStringLiteral("end"));
    QVERIFY(!acg->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != acg);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Btn_OK"));
    d.goTo(acg, TFDALI_Access::FunctionRows, FnMnemonic);
    d.keys("\t");
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Btn_OK"));

    d.goTo(acg, 1, 0);
    QTest::keyClick(acg, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), tabs->tabBar());
    QCOMPARE(acg->currentIndex(), d.at(acg, 1, 0));

    // Ctrl+Tab and Ctrl+Page Down: the next page, wrapping; Ctrl+Shift+Tab and Ctrl+Page Up: the one
    // before. A cell being edited is committed first; the new page's table has the keys.
    d.goTo(acg, 3, FnMnemonic);
    d.keys("typed");
    QTest::keyClick(d.keyTarget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), int(TFDALI_Access::SelectDevicePage));
    QCOMPARE(w.functionsModel()->text(3, FnMnemonic), QStringLiteral("typed"));
    auto *devices = d.find<GridView>(&w, "ACG_DALI_Device");
    QCOMPARE(QApplication::focusWidget(), devices);
    QTest::keyClick(devices, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), int(TFDALI_Access::SetAccessPage));
    GridView *asg = d.find<GridView>(&w, "ASG");
    QCOMPARE(QApplication::focusWidget(), asg);
    QTest::keyClick(asg, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), int(TFDALI_Access::SelectDevicePage));
    QTest::keyClick(devices, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs->currentIndex(), int(TFDALI_Access::FunctionsPage));
    QCOMPARE(QApplication::focusWidget(), acg);
    // From inside a dropped-down list as well.
    d.goTo(acg, 3, FnChannel);
    clickCell(acg, 3, FnChannel);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(d.keyTarget(), Qt::Key_Tab, Qt::ControlModifier);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(tabs->currentIndex(), int(TFDALI_Access::SelectDevicePage));
    QCOMPARE(w.functionsModel()->text(3, FnChannel), QString());
    QCOMPARE(d.prompts.texts(), QStringList());
}

void TestDaliAccessKeys::controlReturnIsOk_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("on a cell") << "cell";
    QTest::newRow("in a text editor") << "text";
    QTest::newRow("in a dropped-down list") << "list";
}

void TestDaliAccessKeys::controlReturnIsOk()
{
    QFETCH(QString, where);
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile()));
    TFDALI_Access w(d.g, d.prompts);
    GridView *asg = showPage(d, w, TFDALI_Access::SetAccessPage);
    if (where == "cell") {
        d.goTo(asg, 1, SaMnemonic);
    } else if (where == "text") {
        d.goTo(asg, 1, SaMnemonic);
        d.keys("kept");
    } else {
        d.goTo(asg, 1, SaType);
        clickCell(asg, 1, SaType);
        QTRY_VERIFY(QApplication::activePopupWidget());
    }
    QTest::keyClick(d.keyTarget(), Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(d.prompts.texts(), QStringList());
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const QByteArray saved = TestSupport::readAll(d.g.dali2AccessPath);
    QVERIFY(saved.contains(R"(Type="Dimmer")"));
    QCOMPARE(saved.contains(R"(Mnemonic="kept")"), where == "text");
}

QTEST_MAIN(TestDaliAccessKeys)
#include "tst_dali_access_keys.moc"
