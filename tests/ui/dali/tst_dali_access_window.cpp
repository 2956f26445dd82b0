// The DALI Access window as a whole and its device page: layout and texts, the opening sequence, the
// page-dependent buttons, Select All / Clear All, the header menus, OK, Cancel and the close box.
#include "DaliWindowDriver.h"
#include "TestLinks.h"
#include "ui/shell/TFTessoraFirmWare.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>

namespace {
// Column numbers of the device table's model. DevAddress and DevDimming are hidden in the view,
// yet their texts stay readable through the model and tests below use them.
enum { DevLabel = 0, DevEnable = 1, DevAddress = 2, DevDimming = 3, DevMinMax = 4, DevRecall = 5 };
// How the window is left without OK, and what was changed before.
enum Way { Cancel, Esc, CloseBox };
// TypedNotLeft differs from the cell edits in that the editor is still open when the window is
// asked to close, so the text has not reached the table yet.
enum Change { Nothing, DeviceBox, SelectAll, SetAccessCell, FunctionsCell, InsertRow, TypedNotLeft };

// Writes the elements in the given order: the pair DALI_ID_DEVICE_4 and 1 becomes
// <DALI_ID_DEVICE_4>1</DALI_ID_DEVICE_4> inside DALI_Access. Nothing is escaped, so a text must
// not contain < or &. An empty list gives a root without children.
QByteArray deviceFile(const QList<std::pair<QString, QString>> &elements)
{
    QByteArray xml = "<DALI_Access>";
    for (const auto &[name, text] : elements)
        xml += "<" + name.toUtf8() + ">" + text.toUtf8() + "</" + name.toUtf8() + ">";
    return xml + "</DALI_Access>";
}
}

class TestDaliAccessWindow : public QObject {
    Q_OBJECT
private slots:
    void layoutAndTexts();
    void openingSequence_data();
    void openingSequence();
    void aLinkToNothingIsSaidUnreadable_data();
    void aLinkToNothingIsSaidUnreadable();
    void byteBlocksOfTheOpenedSelection();
    void selectAllCancelReopen();
    void cancelAndCloseBoxWriteNothing_data();
    void cancelAndCloseBoxWriteNothing();
    void headerMenus();
    void pageButtonsAndTheKeptPage();
    void enterKey();
    void languageChange();
    void longTextsStayReadableInTheDeviceTable();
    void everyHeadingFitsUnderEachStyle_data();
    void everyHeadingFitsUnderEachStyle();
    void mainWindowOpensIt();
};

// No configuration file is written, so the tables are checked with their initial contents and the
// texts in English.
void TestDaliAccessWindow::layoutAndTexts()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    QCOMPARE(w.size(), QSize(1200, 496));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, which the fixed
    // positions checked below rely on.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.windowTitle(), QStringLiteral("DALI Access"));
    QCOMPARE(d.find<QLabel>(&w, "L_SW_Code")->text(), QStringLiteral("GS30517"));
    QCOMPARE(d.find<QLabel>(&w, "L_SW_Desc")->text(), QStringLiteral("Select the DALI Device Present in the  Network"));
    // The four labels exist but stay hidden. Their texts are still kept:
    // byteBlocksOfTheOpenedSelection reads L_NBO_Value.
    for (const char *hidden : {"L_NBI_Title", "L_NBI_Value", "L_NBO_Title", "L_NBO_Value"})
        QVERIFY2(!d.find<QLabel>(&w, hidden)->isVisible(), hidden);
    // By default a QLabel guesses the format and would render a text that looks like HTML. Plain
    // text shows a translated string exactly as it is stored.
    for (QLabel *l : w.findChildren<QLabel *>())
        QCOMPARE(l->textFormat(), Qt::PlainText);

    auto *tabs = d.find<QTabWidget>(&w, "PC_DALI");
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Select Device"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Set Access"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Functions"));
    // The button bar ends flush with the window: 456 plus 40 is the height of 496, and its width
    // is the full 1200.
    QCOMPARE(d.find<QWidget>(&w, "P_Button")->geometry(), QRect(0, 456, 1200, 40));

    // An empty hint is an expectation too: these buttons must have no tool tip.
    const struct {
        const char *name, *caption, *hint;
    } buttons[] = {
        {"Btn_OK", "OK", "Confirm and save the DeviceNet Slaves List"},
        {"Btn_Cancel", "Cancel", "Exit without save the DeviceNet Slaves List"},
        {"Btn_SelectAll", "Select All", "Select All DALI Device"},
        {"Btn_ClearAll", "Clear All", "Unselect All DALI Device"},
        {"Btn_DALI_Maps", "DALI Maps", "Create the maps of byte saved"},
        {"Btn_DelRow", "Delete Row", ""},
        {"Btn_InsRow", "Insert Row", ""},
        {"Btn_CopyRow", "Copy Row", ""},
        {"Btn_PasteRow", "Paste Row", ""},
    };
    for (const auto &b : buttons) {
        auto *button = d.find<QPushButton>(&w, b.name);
        QCOMPARE(button->text(), QLatin1String(b.caption));
        QCOMPARE(button->toolTip(), QLatin1String(b.hint));
    }

    // Device table: four columns shown, the 64 row labels, the headers.
    auto *devices = d.find<GridView>(&w, "ACG_DALI_Device");
    QCOMPARE(devices->model()->rowCount(), 64);
    QCOMPARE(devices->model()->columnCount(), 6);
    const char *headers[] = {"DALI ID Device", "Enable", "Address", "Dimming Mode", "Min-Max Value", "Recall Level"};
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(devices->model()->headerData(c, Qt::Horizontal).toString(), QLatin1String(headers[c]));
        // The address and dimming columns are in the model but not on screen, which leaves four of
        // the six visible.
        QCOMPARE(devices->isColumnHidden(c), c == DevAddress || c == DevDimming);
    }
    // Two ways of counting meet here: text() counts rows from 1, while the device labels start at
    // 0. Row 1 is device 0 and row 64 is device 63; calls to index() on a model also start at 0.
    QCOMPARE(w.deviceModel()->text(1, DevLabel), QStringLiteral("DALI ID Device 0"));
    QCOMPARE(w.deviceModel()->text(64, DevLabel), QStringLiteral("DALI ID Device 63"));
    // A widget has focus only while its window is active, and a test platform may not activate it.
    // In that case the check is let go.
    QVERIFY(devices->hasFocus() || !w.isActiveWindow());

    // Set Access table: 13 columns, 256 rows, widths, tints, header hints only on headers, boxes in column 1.
    auto *asg = d.find<GridView>(&w, "ASG");
    QCOMPARE(asg->model()->columnCount(), 13);
    QCOMPARE(asg->model()->rowCount(), 256);
    // The widths add up to 980 pixels, within the 1200 of the window. If a heading of a 70 pixel
    // column needs 78, then 78 is expected; a column with a short heading keeps its 70.
    const int widths[] = {40, 50, 80, 120, 80, 60, 70, 70, 70, 70, 70, 70, 130};
    // As designed, unless a heading needs more in this style and font ("Num Bytes" in DejaVu Sans).
    for (int c = 0; c < 13; ++c)
        QCOMPARE(asg->columnWidth(c), std::max(widths[c], asg->horizontalHeader()->sectionSizeHint(c)));
    // The tints start at column 1, hence the c - 1 when they are compared. Row index 100 is blank
    // here, which shows that the colour belongs to the column and does not depend on a filled
    // cell.
    const QColor saTints[] = {{255, 216, 176}, {224, 250, 254}, {224, 250, 254}, {224, 250, 254}, {224, 250, 254},
                              {168, 255, 168}, {168, 255, 168}, {168, 255, 168}, {213, 213, 255}, {252, 214, 244},
                              {252, 214, 244}, {255, 255, 255}};
    for (int c = 1; c < 13; ++c)
        QCOMPARE(asg->model()->index(100, c).data(Qt::BackgroundRole).value<QColor>(), saTints[c - 1]);
    const char *saHeaders[] = {"N", "Enable", "Dev/Sen", "Type", "Ch. Number", "Instance", "Command",
                               "Time Send", "TimeOut", "Function", "Position", "Num Bytes", "Mnemonic"};
    for (int c = 0; c < 13; ++c)
        QCOMPARE(asg->model()->headerData(c, Qt::Horizontal).toString(), QLatin1String(saHeaders[c]));
    // The row number column has no hint, so its tool tip must be an invalid value and not an empty
    // string.
    QVERIFY(!asg->model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QCOMPARE(asg->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Enable/Disable the DALI Rule"));
    QCOMPARE(asg->model()->headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Insert the DALI Commond, from 0 to 255"));
    QCOMPARE(asg->model()->headerData(12, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Insert a description of DALI Rule"));
    for (int c = 0; c < 13; ++c)
        QVERIFY(!asg->model()->index(0, c).data(Qt::ToolTipRole).isValid());
    QCOMPARE(asg->model()->index(0, 0).data().toString(), QStringLiteral("1"));
    QCOMPARE(asg->model()->index(255, 0).data().toString(), QStringLiteral("256"));
    // Without a rules file even the last row is ticked, so a blank rule starts out enabled.
    QCOMPARE(asg->model()->index(255, 1).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // A valid check state in another column would make the view draw a box there, so the model
    // must return nothing at all for it.
    QVERIFY(!asg->model()->index(0, 2).data(Qt::CheckStateRole).isValid());

    // Functions table: 8 columns, 250 rows, tints, hints.
    auto *acg = d.find<GridView>(&w, "ACG");
    QCOMPARE(acg->model()->columnCount(), 8);
    QCOMPARE(acg->model()->rowCount(), 250);
    const QColor fnTints[] = {{224, 250, 254}, {168, 255, 168}, {168, 255, 168},
                              {255, 255, 168}, {255, 255, 168}, {255, 216, 176}};
    for (int c = 1; c <= 6; ++c)
        QCOMPARE(acg->model()->index(7, c).data(Qt::BackgroundRole).value<QColor>(), fnTints[c - 1]);
    // An invalid background leaves the Mnemonic cells to the view's own base colour, which the
    // next check expects of the N column.
    QVERIFY(!acg->model()->index(7, 7).data(Qt::BackgroundRole).isValid());
    // N has the colour of the untinted Mnemonic cells, the view's base.
    QCOMPARE(acg->model()->index(7, 0).data(Qt::BackgroundRole).value<QColor>(), acg->palette().color(QPalette::Base));
    QCOMPARE(acg->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Event / Value"));
    QCOMPARE(acg->model()->headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Insert the Index of Next Function to Execute, 0 if no more Function must be Execute"));
    QCOMPARE(acg->model()->index(249, 0).data().toString(), QStringLiteral("250"));
}

// Each case names the file's contents, the one-based row to look at and the three texts expected
// there. The element for device 4 therefore goes with row 5.
void TestDaliAccessWindow::openingSequence_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("enable");
    QTest::addColumn<QString>("minMax");
    QTest::addColumn<QString>("recall");

    // A null array makes the test skip writing, which is different from an empty file that exists.
    QTest::newRow("no file: the initial values") << QByteArray() << 1 << "N" << "N" << "None";
    QTest::newRow("older file without the options keeps the initial values")
        << deviceFile({{"DALI_ID_DEVICE_4", "1"}}) << 5 << "Y" << "N" << "None";
    // In the file both the device and its min-max option are stored as 1, and both show as Y. The
    // recall level is stored as the text of its entry.
    QTest::newRow("options read when present")
        << deviceFile({{"DALI_ID_DEVICE_4", "1"}, {"DALI_ID_DEVICE_4_MIN_MAN_VALUE", "1"},
                       {"DALI_ID_DEVICE_4_RECALL_LEVEL", "Recall Old Value Level for Switch"}})
        << 5 << "Y" << "Y" << "Recall Old Value Level for Switch";
    // The entry is compared with regard to letter case, so the small letters match none and the
    // level falls back to None.
    QTest::newRow("recall text in lower case opens as None")
        << deviceFile({{"DALI_ID_DEVICE_0_RECALL_LEVEL", "recall min-max level for switch"}}) << 1 << "N" << "N"
        << "None";
    // The text is not trimmed, so " 1" does not count as 1. The min-max option is also unset,
    // because the file has Y, which is how the table shows it, where 1 is expected.
    QTest::newRow("a leading blank leaves the device unselected")
        << deviceFile({{"DALI_ID_DEVICE_7", " 1"}, {"DALI_ID_DEVICE_7_MIN_MAN_VALUE", "Y"}}) << 8 << "N" << "N"
        << "None";
}

void TestDaliAccessWindow::openingSequence()
{
    QFETCH(QByteArray, file);
    QFETCH(int, row);
    DaliWindowDriver d;
    // The file must exist before show(), as the opening is what fills the table.
    if (!file.isNull())
        QVERIFY(TestSupport::writeFile(d.g.daliAccessPath, file));
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    QFETCH(QString, enable);
    QFETCH(QString, minMax);
    QFETCH(QString, recall);
    QCOMPARE(w.deviceModel()->text(row, DevEnable), enable);
    QCOMPARE(w.deviceModel()->text(row, DevMinMax), minMax);
    QCOMPARE(w.deviceModel()->text(row, DevRecall), recall);
    // None of the files sets a dimming mode, so the 64 rows must hold the initial value, although
    // the column is hidden.
    for (int r = 1; r <= 64; ++r)
        QCOMPARE(w.deviceModel()->text(r, DevDimming), QStringLiteral("Normal"));
    // Neither a missing file nor a text that is not recognised may raise a message; the window
    // opens with the initial values instead.
    QVERIFY(d.prompts.shown.isEmpty());
}

void TestDaliAccessWindow::aLinkToNothingIsSaidUnreadable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("target"); // relative to the configuration folder
    // The first link leads to a file that does not exist, the second to itself. In both cases the
    // name is present in the folder but no contents can be reached through it.
    QTest::newRow("devices file, dangling") << QString(DaliAccess::FileName) << "gone.xml";
    QTest::newRow("rules file, looping") << QString(Dali2Access::FileName) << QString(Dali2Access::FileName);
}

void TestDaliAccessWindow::aLinkToNothingIsSaidUnreadable()
{
    // Such a link is a file that cannot be read, not one that was never saved: opening with the
    // initial values would hide it.
    QFETCH(QString, file);
    QFETCH(QString, target);
    DaliWindowDriver d;
    TESSORA_MAKE(TestSupport::makeSymlink(target, d.dir.filePath(file)));
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    // Exactly one message, although the other of the two files is missing as well: a file that
    // simply does not exist is no error.
    QCOMPARE(d.prompts.errors().size(), 1);
    QVERIFY2(d.prompts.errors().first().contains(file), qPrintable(d.prompts.errors().first()));
}

// The file selects three devices, on rows 4, 11 and 64. Blocks are handed out in row order, eight
// numbers apiece: 0 to 7, 8 to 15 and 16 to 23, whatever the gaps between the devices. The total
// is 3 times 8, or 24.
void TestDaliAccessWindow::byteBlocksOfTheOpenedSelection()
{
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.daliAccessPath,
                                   TestSupport::readAll(TestSupport::dataPath("dali/DALI_Access_written.xml"))));
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    QCOMPARE(w.deviceModel()->text(4, DevAddress), QStringLiteral("[0..7]"));
    QCOMPARE(w.deviceModel()->text(11, DevAddress), QStringLiteral("[8..15]"));
    QCOMPARE(w.deviceModel()->text(64, DevAddress), QStringLiteral("[16..23]"));
    // A device that is not selected has an empty address and uses up no block.
    QCOMPARE(w.deviceModel()->text(1, DevAddress), QString());
    QCOMPARE(d.find<QLabel>(&w, "L_NBO_Value")->text(), QStringLiteral("24"));
    // The column follows the opening, not later clicks.
    d.toggle(d.find<GridView>(&w, "ACG_DALI_Device"), 1, DevEnable);
    QCOMPARE(w.deviceModel()->text(1, DevEnable), QStringLiteral("Y"));
    // Row 1 is now ticked but still has no block. Had the blocks been dealt out again on the
    // click, it would have become the first one and moved the others up.
    QCOMPARE(w.deviceModel()->text(1, DevAddress), QString());
}

void TestDaliAccessWindow::selectAllCancelReopen()
{
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.daliAccessPath, deviceFile({{"DALI_ID_DEVICE_2", "1"}})));
    // The exact bytes are kept, so the later comparison also notices a file that was rewritten
    // with the same meaning but another layout.
    const QByteArray before = TestSupport::readAll(d.g.daliAccessPath);
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.click(&w, "Btn_SelectAll");
    for (int r = 1; r <= 64; ++r)
        QCOMPARE(w.deviceModel()->text(r, DevEnable), QStringLiteral("Y"));
    d.click(&w, "Btn_ClearAll");
    for (int r = 1; r <= 64; ++r)
        QCOMPARE(w.deviceModel()->text(r, DevEnable), QStringLiteral("N"));
    d.click(&w, "Btn_SelectAll");
    // The answer is queued before the click, because the question is asked and answered while the
    // click is still being handled.
    d.prompts.answers << Prompts::Answer::Yes;
    d.click(&w, "Btn_Cancel");
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(TestSupport::readAll(d.g.daliAccessPath), before);

    // The same window object is shown again and must follow the file, not its last contents:
    // device 2, on row 3, is ticked, and what Select All had set is gone.
    w.show();
    for (int r = 1; r <= 64; ++r)
        QCOMPARE(w.deviceModel()->text(r, DevEnable), QLatin1String(r == 3 ? "Y" : "N"));
}

void TestDaliAccessWindow::cancelAndCloseBoxWriteNothing_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("yes");
    // The first member is an int, so way can be streamed into the int column as it is. The Change
    // values still have to be converted.
    const std::pair<int, const char *> ways[] = {{Cancel, "Cancel"}, {Esc, "Esc"}, {CloseBox, "close box"}};
    for (const auto &[way, name] : ways) {
        // With nothing changed no question comes up, so the false in this row does not keep the
        // window open.
        QTest::addRow("%s, nothing changed", name) << way << int(Nothing) << false;
        QTest::addRow("%s, a device ticked, No", name) << way << int(DeviceBox) << false;
        QTest::addRow("%s, a device ticked, Yes", name) << way << int(DeviceBox) << true;
        QTest::addRow("%s, Select All, No", name) << way << int(SelectAll) << false;
        QTest::addRow("%s, a Set Access cell, No", name) << way << int(SetAccessCell) << false;
        QTest::addRow("%s, a Set Access cell, Yes", name) << way << int(SetAccessCell) << true;
        QTest::addRow("%s, a Functions cell, No", name) << way << int(FunctionsCell) << false;
        QTest::addRow("%s, Insert Row, No", name) << way << int(InsertRow) << false;
    }
    // Typed into a cell that is still open: the click on Cancel or the close box leaves it first.
    QTest::addRow("Cancel, typed into an open cell, No") << int(Cancel) << int(TypedNotLeft) << false;
    QTest::addRow("close box, typed into an open cell, No") << int(CloseBox) << int(TypedNotLeft) << false;
}

// Makes one change, leaves the window in one way and gives one answer. It then checks the
// question, whether the window closed, what the tables hold, and that the configuration folder is
// as it was.
void TestDaliAccessWindow::cancelAndCloseBoxWriteNothing()
{
    QFETCH(int, way);
    QFETCH(int, change);
    QFETCH(bool, yes);
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, R"(<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>)"
                                                        R"(<row Enable="N" DeviceSensor="Device" Mnemonic="saved"/>)"
                                                        R"(</DALI2_SetAccess_Rules></DALI2_Access>)"));
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    auto *asg = d.find<GridView>(&w, "ASG");
    switch (change) {
    case DeviceBox: d.toggle(d.find<GridView>(&w, "ACG_DALI_Device"), 5, DevEnable); break;
    case SelectAll: d.click(&w, "Btn_SelectAll"); break;
    case SetAccessCell:
        d.page(&w, TFDALI_Access::SetAccessPage);
        d.type(asg, 1, 12, QStringLiteral("edited"));
        break;
    case FunctionsCell:
        d.page(&w, TFDALI_Access::FunctionsPage);
        d.type(d.find<GridView>(&w, "ACG"), 1, 7, QStringLiteral("edited"));
        break;
    case InsertRow:
        d.page(&w, TFDALI_Access::SetAccessPage);
        // Insert Row works at the current cell, so row 1 is made current first. The saved rule
        // must then have moved down to row 2, which proves that the change took place.
        asg->setCurrentIndex(d.at(asg, 1, 12));
        d.click(&w, "Btn_InsRow");
        QCOMPARE(w.setAccessModel()->text(2, 12), QStringLiteral("saved"));
        break;
    case TypedNotLeft: {
        d.page(&w, TFDALI_Access::SetAccessPage);
        // The editor is opened and typed into but not committed, so the table does not have the
        // text when the window is asked to close.
        auto *edit = qobject_cast<QLineEdit *>(d.openEditor(asg, 1, 12));
        QVERIFY(edit);
        QTest::keyClicks(edit, "typed");
        break;
    }
    default: break;
    }
    const QByteArray devicesBefore = TestSupport::readAll(d.g.daliAccessPath);
    const QByteArray rulesBefore = TestSupport::readAll(d.g.dali2AccessPath);
    // Taken after the change and before leaving, so it holds the edit that answering No has to
    // preserve.
    const TableRows shown = w.setAccessModel()->table();
    // Clears what the change itself may have shown, so that the count below covers just the
    // question about leaving.
    d.prompts.shown.clear();
    d.prompts.answers << (yes ? Prompts::Answer::Yes : Prompts::Answer::No);
    switch (way) {
    case Cancel: d.click(&w, "Btn_Cancel"); break;
    case Esc: QTest::keyClick(&w, Qt::Key_Escape); break;
    default: w.close(); break;
    }
    QCoreApplication::processEvents();
    if (change == Nothing) {
        QCOMPARE(d.prompts.shown.size(), 0);
    } else {
        // The whole list is compared, so a second question or an extra message would fail as well.
        QCOMPARE(d.prompts.texts(), QStringList{"Do you want to exit without saving changes?"});
        QCOMPARE(d.prompts.shown.first().kind, QStringLiteral("confirm"));
    }
    // The window closes when there was nothing to lose or when the user said Yes. A ticked device
    // with No leaves it open.
    const bool closes = change == Nothing || yes;
    QCOMPARE(w.isVisible(), !closes);
    if (closes) {
        QCOMPARE(w.result(), int(QDialog::Rejected));
    } else if (change == TypedNotLeft) {
        // Leaving the cell commits the text before the question is asked, so after No it is in the
        // table. The copy taken earlier cannot be used here, since it was made before that commit.
        QCOMPARE(w.setAccessModel()->text(1, 12), QStringLiteral("typed"));
    } else if (change != DeviceBox && change != SelectAll) {
        QVERIFY(w.setAccessModel()->table() == shown); // No keeps every edit
    }
    QCOMPARE(TestSupport::readAll(d.g.daliAccessPath), devicesBefore);
    QCOMPARE(TestSupport::readAll(d.g.dali2AccessPath), rulesBefore);
    // The folder must hold the rules file and nothing else: no devices file was created, and no
    // temporary or backup copy was left behind.
    QCOMPARE(QDir(d.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QString::fromLatin1(Dali2Access::FileName)});
}

void TestDaliAccessWindow::headerMenus()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    auto *view = d.find<GridView>(&w, "ACG_DALI_Device");
    QHeaderView *header = view->horizontalHeader();
    // Qt Test's mouse clicks do not produce a context menu event, so one is sent to the header's
    // viewport directly. The point lies 5 pixels inside the column and is also given in screen
    // coordinates, as a menu is placed on the screen.
    const auto rightClickHeader = [&](int column) {
        const QPoint pos(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, header->viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(header->viewport(), &event);
    };
    auto *minMax = d.find<QMenu>(&w, "PM_MinMax_Value");
    auto *recall = d.find<QMenu>(&w, "PM_Recall_Level");
    auto *dimming = d.find<QMenu>(&w, "PM_Dimming_Mode");
    QStringList recallEntries;
    for (QAction *a : recall->actions())
        recallEntries << a->text();
    QCOMPARE(recallEntries, QStringList({"Select All None", "Select All Recall Min-Max Level for Switch",
                                         "Select All Recall Old Value Level for Switch"}));
    QCOMPARE(dimming->actions().size(), 2);

    rightClickHeader(DevEnable);
    // The Enable column has no menu, so a right click on it must open neither of the two.
    QVERIFY(!minMax->isVisible() && !recall->isVisible());
    rightClickHeader(DevMinMax);
    QTRY_VERIFY(minMax->isVisible());
    // Triggering an action from code does not close its menu as a click would, so the menu is
    // hidden by hand before the next step.
    minMax->actions().at(0)->trigger(); // "Select All"
    minMax->hide();
    for (int r = 1; r <= 64; ++r)
        QCOMPARE(w.deviceModel()->text(r, DevMinMax), QStringLiteral("Y"));
    QCOMPARE(minMax->actions().at(1)->text(), QStringLiteral("Clear All"));
    // The action works on the column without its menu being open; the last row stands for the
    // whole column here.
    minMax->actions().at(1)->trigger();
    QCOMPARE(w.deviceModel()->text(64, DevMinMax), QStringLiteral("N"));

    rightClickHeader(DevRecall);
    QTRY_VERIFY(recall->isVisible());
    // Entry 2 is "Select All Recall Old Value Level for Switch"; the cells receive that text
    // without the leading "Select All ".
    recall->actions().at(2)->trigger();
    recall->hide();
    for (int r = 1; r <= 64; ++r)
        QCOMPARE(w.deviceModel()->text(r, DevRecall), QStringLiteral("Recall Old Value Level for Switch"));
    // The dimming column is hidden and so has no heading to click. Its menu entry is triggered
    // directly and the result is read from the model.
    dimming->actions().at(1)->trigger();
    QCOMPARE(w.deviceModel()->text(10, DevDimming), QStringLiteral("Start Break"));
}

void TestDaliAccessWindow::pageButtonsAndTheKeptPage()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    // The two groups of buttons share their places, with x running in steps of 118 from 252, so
    // showing both at once would put one over the other. OK at 16 and Cancel at 134 stay visible
    // on every page.
    const auto check = [&](bool devicePage) {
        const char *device[] = {"Btn_SelectAll", "Btn_ClearAll", "Btn_DALI_Maps"};
        const char *rows[] = {"Btn_DelRow", "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow"};
        const int x[] = {252, 370, 488, 606};
        for (int i = 0; i < 3; ++i) {
            auto *b = d.find<QPushButton>(&w, device[i]);
            QCOMPARE(b->isVisible(), devicePage);
            QCOMPARE(b->x(), x[i]);
        }
        for (int i = 0; i < 4; ++i) {
            auto *b = d.find<QPushButton>(&w, rows[i]);
            QCOMPARE(b->isVisible(), !devicePage);
            QCOMPARE(b->x(), x[i]);
        }
        QVERIFY(d.find<QPushButton>(&w, "Btn_OK")->isVisible());
        QCOMPARE(d.find<QPushButton>(&w, "Btn_OK")->x(), 16);
        QCOMPARE(d.find<QPushButton>(&w, "Btn_Cancel")->x(), 134);
    };
    // isVisible() is false for a child as long as its window is not shown, so the check can start
    // only after show().
    w.show();
    check(true);
    d.page(&w, TFDALI_Access::SetAccessPage);
    check(false);
    d.page(&w, TFDALI_Access::FunctionsPage);
    check(false);
    // Nothing was changed, so Cancel closes without a question and no answer has to be queued.
    d.click(&w, "Btn_Cancel");
    w.show();
    // The window reopens on the page it was left on, and the buttons have to match that page and
    // not the device page.
    QCOMPARE(d.find<QTabWidget>(&w, "PC_DALI")->currentIndex(), int(TFDALI_Access::FunctionsPage));
    check(false);
    d.page(&w, TFDALI_Access::SelectDevicePage);
    check(true);
}

void TestDaliAccessWindow::enterKey()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    // In a table Enter stays in the table, on a button it presses that button, elsewhere it is OK.
    QTest::keyClick(d.find<GridView>(&w, "ACG_DALI_Device"), Qt::Key_Return);
    QVERIFY(w.isVisible());
    QTest::keyClick(d.find<QPushButton>(&w, "Btn_Cancel"), Qt::Key_Return);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    // Return on the Cancel button must not reach OK as well, which would have written this file.
    QVERIFY(!QFileInfo::exists(d.g.daliAccessPath));
    w.show();
    // The key goes to the window itself and not to a table or button, so it counts as OK. Both
    // files are written even though nothing was changed.
    QTest::keyClick(&w, Qt::Key_Return);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(QFileInfo::exists(d.g.daliAccessPath) && QFileInfo::exists(d.g.dali2AccessPath));
}

void TestDaliAccessWindow::languageChange()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    // The texts are replaced after the window was built, so what it shows can come only from the
    // call to Set_Lang() below.
    d.g.strings.set(600, QStringLiteral("Accesso DALI"));
    d.g.strings.set(610, QStringLiteral("<b>Dispositivo</b> 0"));
    d.g.strings.set(2557, QStringLiteral("Funzioni"));
    d.g.strings.set(2515, QStringLiteral("Abilita la regola"));
    d.g.strings.set(2540, QStringLiteral("Funzione"));
    w.Set_Lang();
    QCOMPARE(w.windowTitle(), QStringLiteral("Accesso DALI"));
    // The tags must come through as plain characters: a translated label is data and not markup.
    QCOMPARE(w.deviceModel()->text(1, DevLabel), QStringLiteral("<b>Dispositivo</b> 0"));
    QCOMPARE(d.find<QTabWidget>(&w, "PC_DALI")->tabText(2), QStringLiteral("Funzioni"));
    // The hints and headings come from the models' header data, so Set_Lang() has to renew them
    // there besides the widgets' own texts.
    QCOMPARE(w.setAccessModel()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Abilita la regola"));
    QCOMPARE(w.functionsModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Funzione"));
}

void TestDaliAccessWindow::longTextsStayReadableInTheDeviceTable()
{
    // A translation longer than the English texts must not turn 64 row labels into the same "...".
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    auto *devices = d.find<GridView>(&w, "ACG_DALI_Device");
    // The width in English is kept to prove at the end that the table shrinks again and does not
    // stay at the size the long texts needed.
    const int englishWidth = devices->width();
    // The row labels are numbered one after the other from 610, so device 63 has text 673. The
    // number at the end is what tells the rows apart, and it is the first thing a narrow column
    // would cut off.
    for (int r = 0; r < 64; ++r)
        d.g.strings.set(610 + r, QStringLiteral("Dispositivo con identificativo DALI numero %1").arg(r));
    d.g.strings.set(759, QStringLiteral("Abilitazione del dispositivo"));
    d.g.strings.set(762, QStringLiteral("Valore minimo e massimo del dispositivo"));
    w.Set_Lang();
    QCoreApplication::processEvents();
    QHeaderView *header = devices->horizontalHeader();
    // The table view makes sizeHintForColumn() protected, while the base class offers it publicly,
    // so the call goes through a pointer to the base.
    const QAbstractItemView *cells = devices;
    for (int c : {DevLabel, DevEnable, DevMinMax, DevRecall}) {
        // Heading and cells are checked separately, since either of them can be the wider one in a
        // column.
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(QString::number(c)));
        QVERIFY2(devices->columnWidth(c) >= cells->sizeHintForColumn(c), qPrintable(QString::number(c)));
    }
    // All shown columns lie inside the table, which still fits the page.
    QVERIFY(devices->viewport()->width() >= header->length());
    // right() is the left edge plus the width minus 1, so it must stay below the page's width for
    // the table to lie wholly inside.
    QVERIFY(devices->geometry().right() < d.find<QWidget>(&w, "TS_Select_Device")->width());

    // Back in English the table is as it was.
    d.g.strings.Build_English_Table();
    w.Set_Lang();
    QCOMPARE(devices->width(), englishWidth);
    QCOMPARE(devices->columnWidth(DevLabel), 150);
}

void TestDaliAccessWindow::everyHeadingFitsUnderEachStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("language"); // a shipped language file, or empty for English
    // Two styles with three languages give six cases. A style draws its headings with its own
    // margins, so a width that suffices under one can be too small under the other.
    for (const char *style : {"Fusion", "windowsvista"})
        for (const char *language : {"", "Deutsch", "Italiano"})
            QTest::addRow("%s, %s", style, *language ? language : "English") << style << language;
}

void TestDaliAccessWindow::everyHeadingFitsUnderEachStyle()
{
    QFETCH(QString, style);
    QFETCH(QString, language);
    // windowsvista exists only on Windows, so elsewhere its cases are skipped before the
    // application's style is touched.
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
        QSKIP("this system has no such style");
    // The name is kept and not a pointer, because the application deletes the old style when a new
    // one is set.
    const QString before = QApplication::style()->name();
    QApplication::setStyle(style);
    // A failed check leaves the function at once, so a guard puts the style back on each way out.
    // It is declared before the driver and the window and therefore runs after both are gone.
    const auto restore = qScopeGuard([&before] { QApplication::setStyle(before); });
    DaliWindowDriver d;
    if (!language.isEmpty())
        QVERIFY(d.g.strings.Load_Language_File(QStringLiteral(TESSORA_BUILD_LANGUAGE "/") + language + ".lng"));
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    for (const char *table : {"ACG_DALI_Device", "ASG", "ACG"}) {
        const QHeaderView *header = d.find<GridView>(&w, table)->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            // A hidden column has size 0 and would fail the comparison although the user cannot
            // see its heading.
            if (header->isSectionHidden(c))
                continue;
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                     qPrintable(QStringLiteral("%1, column %2: \"%3\" is cut")
                                    .arg(table)
                                    .arg(c)
                                    .arg(header->model()->headerData(c, Qt::Horizontal).toString())));
        }
    }
}

void TestDaliAccessWindow::mainWindowOpensIt()
{
    // Through the main window's step: the reused window opens with the configuration's files.
    QTemporaryDir program;
    // The program folder is laid out as the main window expects it: Tessora.xml names the last
    // project, Plant, whose files lie in PROJECTS/Plant. The device file is found only if both
    // names agree.
    QVERIFY(QDir().mkpath(program.filePath("PROJECTS/Plant")));
    QVERIFY(TestSupport::writeFile(program.filePath("Tessora.xml"),
                                   "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>"));
    QVERIFY(TestSupport::writeFile(program.filePath("PROJECTS/Plant/DALI_Access.xml"),
                                   deviceFile({{"DALI_ID_DEVICE_9", "1"}})));
    // The main window and the dialog share these two objects. They are declared first, so they are
    // destroyed after both windows.
    Globals globals;
    ScriptedPrompts prompts;
    TFTessoraFirmWare main(globals, prompts, program.path());
    // The dialog has the main window as its parent but lives on the stack. Declared later, it is
    // destroyed first and leaves its parent's list of children; in the opposite order the parent
    // would try to delete it.
    TFDALI_Access dali(globals, prompts, &main);
    TFTessoraFirmWare::Windows windows;
    windows.daliAccess = &dali;
    main.setWindows(windows);
    QList<QDialog *> opened;
    QString enabledWhenShown;
    main.execDialog = [&](QDialog *dialog) {
        opened << dialog;
        dialog->show();
        // Device 9 is on row 10. It is read inside the call, because the point is what the user
        // sees when the window appears.
        enabledWhenShown = dali.deviceModel()->text(10, DevEnable);
        dialog->hide();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(main.findChild<QPushButton *>("Btn_DALI_Access"), Qt::LeftButton);
    // Comparing the whole list proves that the one click opened this dialog once and no other.
    QCOMPARE(opened, QList<QDialog *>{&dali});
    QCOMPARE(enabledWhenShown, QStringLiteral("Y"));
    QVERIFY(prompts.shown.isEmpty());

    // The language is changed through the main window, without calling the dialog's Set_Lang()
    // here, so the new title shows that the change is passed on even while the dialog is hidden.
    globals.strings.set(600, QStringLiteral("Zugriff"));
    main.Change_Language();
    QCOMPARE(dali.windowTitle(), QStringLiteral("Zugriff"));
}

QTEST_MAIN(TestDaliAccessWindow)
#include "tst_dali_access_window.moc"
