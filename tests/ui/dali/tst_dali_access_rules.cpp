// The rule pages of the DALI Access window: editors and lists, the condition that follows a picked event,
// SelFunct, Enter and the heading double click, the row buttons, the check's messages and OK.
#include "DaliWindowDriver.h"

#include "core/fields/TableHelpers.h"
#include "core/dali/Dali2Vocabulary.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>

namespace {

QByteArray rulesFile(const QByteArray &functions, const QByteArray &setAccess)
{
    return "<DALI2_Access><DALI2_Functions_Rules>" + functions + "</DALI2_Functions_Rules><DALI2_SetAccess_Rules>"
           + setAccess + "</DALI2_SetAccess_Rules></DALI2_Access>";
}

const QByteArray GoodFunctions =
    R"(<row Function="Set Out" Condition="When Equal to Value" Value="Short Press" Channel="DALI Channel 5" Val="254" Next_Function="2" Mnemonic="on"/>)"
    R"(<row Function="Dim Up" Condition="When Greater to Value" Value="12,5" Channel="DALI Group 7" Val="10" Next_Function="" Mnemonic="up"/>)"
    R"(<row Function="Toggle" Condition="AND Logic with Value" Value="Movement" Channel="DALI Broadcast" Val="" Next_Function="0" Mnemonic=""/>)";

// A valid enabled sensor rule, with some attributes replaced.
QByteArray setAccessRow(const QList<std::pair<QByteArray, QByteArray>> &changes = {})
{
    QList<std::pair<QByteArray, QByteArray>> attributes = {
        {"Enable", "Y"},       {"DeviceSensor", "Sensor"}, {"Type", "push button"}, {"ChannelNumber", " 5"},
        {"Instance", "0"},     {"Command", "255"},         {"TimeSend", "1000"},    {"TimeOut", "5000"},
        {"Function", "3 - "},  {"Position", "1440"},       {"NumBytes", "1"},       {"Mnemonic", "m"}};
    for (const auto &[name, value] : changes)
        for (auto &a : attributes)
            if (a.first == name)
                a.second = value;
    QByteArray row = "<row";
    for (const auto &[name, value] : attributes)
        row += " " + name + "=\"" + value + "\"";
    return row + "/>";
}
}

class TestDaliAccessRules : public QObject {
    Q_OBJECT
private slots:
    void init();
    void editorsOfferTheirLists();
    void conditionFollowsAPickedEvent();
    void selFunctIsRebuiltAtPageChange();
    void enterAndHeadingDoubleClickFollowTheOptions();
    void deleteAndInsertRows();
    void copyAndPasteRows();
    void copyInOneWindowPasteInAnother();
    void checkMessages_data();
    void checkMessages();
    void okWritesBothFilesAndRoundTrips();
    void writeFailuresKeepTheWindowOpen();
    void numbersAreSavedAsTheImageReadsThem();
    void tabPassesListCellsUnchanged();
};

void TestDaliAccessRules::init()
{
    // The copied row lives for the whole run; every case starts without one.
    TableHelpers::Row_Buffer().clear();
    TableHelpers::Row_Buffer_Is_Check().clear();
}

void TestDaliAccessRules::editorsOfferTheirLists()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.page(&w, TFDALI_Access::SetAccessPage);
    auto *asg = d.find<GridView>(&w, "ASG");
    QCOMPARE(d.entries(asg, 1, SaDevSen), QStringList({"Device", "Sensor"}));
    QCOMPARE(d.entries(asg, 1, SaType), QStringList());
    d.pick(asg, 1, SaDevSen, "Device");
    QCOMPARE(w.setAccessModel()->text(1, SaDevSen), QStringLiteral("Device"));
    QCOMPARE(d.entries(asg, 1, SaType), Dali2Vocabulary::DevType());
    d.pick(asg, 1, SaType, "Led Lamp");
    d.pick(asg, 1, SaDevSen, "Sensor");
    QCOMPARE(d.entries(asg, 1, SaType), Dali2Vocabulary::SenType());
    QCOMPARE(w.setAccessModel()->text(1, SaType), QStringLiteral("Led Lamp")); // the check judges it
    QCOMPARE(d.entries(asg, 1, SaNumBytes), QStringList({"1", "2"}));
    const auto functions = d.entries(asg, 1, SaFunction);
    QVERIFY(functions);
    QCOMPARE(functions->size(), 251);
    QCOMPARE(functions->first(), QStringLiteral("0 - None"));
    QCOMPARE(functions->last(), QStringLiteral("250 - "));
    QVERIFY(!d.entries(asg, 1, SaCh)); // a text cell
    d.type(asg, 1, SaCh, QStringLiteral("any text"));
    QCOMPARE(w.setAccessModel()->text(1, SaCh), QStringLiteral("any text"));

    d.page(&w, TFDALI_Access::FunctionsPage);
    auto *acg = d.find<GridView>(&w, "ACG");
    QCOMPARE(d.entries(acg, 1, FnFunction), Dali2Vocabulary::FunctionNames());
    QCOMPARE(d.entries(acg, 1, FnCondition), Dali2Vocabulary::ConditionNames());
    QCOMPARE(d.entries(acg, 1, FnValue), Dali2Vocabulary::EventNames());
    QCOMPARE(d.entries(acg, 1, FnChannel), Dali2Vocabulary::ChannelNames());
    QCOMPARE(d.entries(acg, 1, FnChannel)->size(), 81);
    QVERIFY(!d.entries(acg, 1, FnVal));
}

void TestDaliAccessRules::conditionFollowsAPickedEvent()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.page(&w, TFDALI_Access::FunctionsPage);
    auto *acg = d.find<GridView>(&w, "ACG");
    d.pick(acg, 2, FnCondition, "No Condition");
    d.pick(acg, 2, FnValue, "Short Press");
    QCOMPARE(w.functionsModel()->text(2, FnValue), QStringLiteral("Short Press"));
    QCOMPARE(w.functionsModel()->text(2, FnCondition), QStringLiteral("When Equal to Value"));
    d.pick(acg, 2, FnValue, "Presence Sensor");
    QCOMPARE(w.functionsModel()->text(2, FnCondition), QStringLiteral("NAND Logic with Value"));
    d.pick(acg, 2, FnValue, "Still Occupied");
    QCOMPARE(w.functionsModel()->text(2, FnCondition), QStringLiteral("AND Logic with Value"));

    // A typed value is taken as it is and leaves the condition alone.
    auto *combo = qobject_cast<QComboBox *>(d.openEditor(acg, 2, FnValue));
    QVERIFY(combo && combo->isEditable());
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "Mo 12,5");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(w.functionsModel()->text(2, FnValue), QStringLiteral("Mo 12,5"));
    QCOMPARE(w.functionsModel()->text(2, FnCondition), QStringLiteral("AND Logic with Value"));
}

void TestDaliAccessRules::selFunctIsRebuiltAtPageChange()
{
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile(GoodFunctions, {})));
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    QCOMPARE(w.SelFunct().mid(0, 4), QStringList({"0 - None", "1 - on", "2 - up", "3 - "}));
    d.page(&w, TFDALI_Access::FunctionsPage);
    d.type(d.find<GridView>(&w, "ACG"), 3, FnMnemonic, QStringLiteral("chain"));
    QCOMPARE(w.SelFunct().at(3), QStringLiteral("3 - ")); // until the page changes
    d.page(&w, TFDALI_Access::SetAccessPage);
    QCOMPARE(w.SelFunct().at(3), QStringLiteral("3 - chain"));
    QCOMPARE(d.entries(d.find<GridView>(&w, "ASG"), 1, SaFunction)->at(3), QStringLiteral("3 - chain"));
}

void TestDaliAccessRules::enterAndHeadingDoubleClickFollowTheOptions()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.page(&w, TFDALI_Access::SetAccessPage);
    auto *asg = d.find<GridView>(&w, "ASG");
    asg->setCurrentIndex(d.at(asg, 256, 12));

    d.g.enterJumpsToNextField = false;
    QTest::keyClick(asg, Qt::Key_Return);
    QVERIFY(w.isVisible()); // Enter in a table never confirms the window
    QCOMPARE(asg->currentIndex(), d.at(asg, 256, 12));
    if (QWidget *editor = d.openedEditor(asg))
        QTest::keyClick(editor, Qt::Key_Escape);

    // The option is read at the key press: no reopening needed.
    d.g.enterJumpsToNextField = true;
    QTest::keyClick(asg, Qt::Key_Return);
    QCOMPARE(asg->currentIndex(), d.at(asg, 1, 1));
    QTest::keyClick(asg, Qt::Key_Enter);
    QCOMPARE(asg->currentIndex(), d.at(asg, 1, 2));
    // From inside an editor as well: the typed text is kept and the next cell becomes current.
    d.type(asg, 7, SaPosition, QStringLiteral("x"));
    QCOMPARE(w.setAccessModel()->text(7, SaPosition), QStringLiteral("x"));
    QCOMPARE(asg->currentIndex(), d.at(asg, 7, SaNumBytes));
    QVERIFY(w.isVisible());

    d.type(asg, 1, SaMnemonic, QStringLiteral("a mnemonic far wider than its column of one hundred thirty"));
    QHeaderView *header = asg->horizontalHeader();
    const QPoint heading(header->sectionViewportPosition(SaMnemonic) + 20, header->height() / 2);
    d.g.doubleClickAutoSize = false;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, heading);
    QCOMPARE(asg->columnWidth(SaMnemonic), 130);
    // Nor on the border of the heading, where the view would fit the column by itself.
    const QPoint border(header->sectionViewportPosition(SaMnemonic) + header->sectionSize(SaMnemonic) - 1,
                        header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, border);
    QCOMPARE(asg->columnWidth(SaMnemonic), 130);
    d.g.doubleClickAutoSize = true;
    QTest::mouseDClick(asg->viewport(), Qt::LeftButton, {}, asg->visualRect(d.at(asg, 3, SaMnemonic)).center());
    QCOMPARE(asg->columnWidth(SaMnemonic), 130); // a double click on a rule cell does not size
    if (QWidget *editor = d.openedEditor(asg))
        QTest::keyClick(editor, Qt::Key_Escape);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, heading);
    QVERIFY2(asg->columnWidth(SaMnemonic) > 200, qPrintable(QString::number(asg->columnWidth(SaMnemonic))));
}

void TestDaliAccessRules::deleteAndInsertRows()
{
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath,
                                   rulesFile(GoodFunctions, setAccessRow() + setAccessRow({{"Mnemonic", "two"}}))));
    TFDALI_Access w(d.g, d.prompts);
    // The models keep Qt's rules through the row operations as well.
    QAbstractItemModelTester saTester(w.setAccessModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester fnTester(w.functionsModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    w.show();
    d.page(&w, TFDALI_Access::SetAccessPage);
    auto *asg = d.find<GridView>(&w, "ASG");
    const TableRows before = w.setAccessModel()->table();

    // A click on a row number selects the whole row, and the row buttons act on it.
    QTest::mouseClick(asg->viewport(), Qt::LeftButton, {}, asg->visualRect(d.at(asg, 1, 0)).center());
    QVERIFY(asg->selectionModel()->isRowSelected(0, {}));
    QCOMPARE(asg->currentTableRow(), 1);
    d.prompts.answers = {Prompts::Answer::No};
    d.click(&w, "Btn_DelRow");
    QCOMPARE(d.prompts.texts(), QStringList{"Are you sure to delete the Row number 1"});
    QVERIFY(w.setAccessModel()->table() == before);

    d.prompts.answers = {Prompts::Answer::Yes};
    d.click(&w, "Btn_DelRow");
    QCOMPARE(w.setAccessModel()->text(1, SaMnemonic), QStringLiteral("two"));
    QCOMPARE(w.setAccessModel()->text(2, SaDevSen), QString());
    QCOMPARE(w.setAccessModel()->text(2, 0), QStringLiteral("2")); // row numbers stay
    QVERIFY(w.setAccessModel()->table().isTicked(256, SaEnable));
    QVERIFY(!(asg->model()->flags(d.at(asg, 256, SaMnemonic)) & Qt::ItemIsEditable));

    d.click(&w, "Btn_InsRow"); // no question
    QCOMPARE(d.prompts.shown.size(), 2);
    QCOMPARE(w.setAccessModel()->text(1, SaDevSen), QString());
    QVERIFY(w.setAccessModel()->table().isTicked(1, SaEnable));
    QCOMPARE(w.setAccessModel()->text(2, SaMnemonic), QStringLiteral("two"));

    d.page(&w, TFDALI_Access::FunctionsPage);
    auto *acg = d.find<GridView>(&w, "ACG");
    acg->setCurrentIndex(d.at(acg, 2, 1));
    d.click(&w, "Btn_InsRow");
    QCOMPARE(w.functionsModel()->text(2, FnFunction), QString());
    QCOMPARE(w.functionsModel()->text(3, FnMnemonic), QStringLiteral("up"));
    QCOMPARE(w.functionsModel()->text(2, 0), QStringLiteral("2"));
    d.prompts.answers = {Prompts::Answer::Yes};
    d.click(&w, "Btn_DelRow");
    QCOMPARE(d.prompts.texts().last(), QStringLiteral("Are you sure to delete the Row number 2"));
    QCOMPARE(w.functionsModel()->text(2, FnMnemonic), QStringLiteral("up"));
    // References are not renumbered.
    QCOMPARE(w.setAccessModel()->text(2, SaFunction), QStringLiteral("3 - "));
}

void TestDaliAccessRules::copyAndPasteRows()
{
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath,
                                   rulesFile(GoodFunctions, setAccessRow({{"Enable", "N"}, {"Mnemonic", "off"}}))));
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.page(&w, TFDALI_Access::SetAccessPage);
    auto *asg = d.find<GridView>(&w, "ASG");
    asg->setCurrentIndex(d.at(asg, 4, 2));
    d.click(&w, "Btn_PasteRow");
    QCOMPARE(d.prompts.errors(), QStringList{"Error!!! Copy a valid row before Paste it"});

    asg->setCurrentIndex(d.at(asg, 1, 2));
    d.click(&w, "Btn_CopyRow");
    asg->setCurrentIndex(d.at(asg, 4, 2));
    d.click(&w, "Btn_PasteRow");
    QCOMPARE(d.prompts.shown.size(), 1); // an empty row is pasted without asking
    QCOMPARE(w.setAccessModel()->text(4, SaMnemonic), QStringLiteral("off"));
    QVERIFY(!w.setAccessModel()->table().isTicked(4, SaEnable));

    // A used row asks first; No leaves it.
    d.type(asg, 5, SaMnemonic, QStringLiteral(" "));
    asg->setCurrentIndex(d.at(asg, 5, 2));
    d.click(&w, "Btn_PasteRow");
    QCOMPARE(d.prompts.texts().last(), QStringLiteral("Row Already used. Do you want to overwrite the values?"));
    QCOMPARE(w.setAccessModel()->text(5, SaMnemonic), QStringLiteral(" "));

    // A Set Access row does not fit the Functions table.
    d.page(&w, TFDALI_Access::FunctionsPage);
    auto *acg = d.find<GridView>(&w, "ACG");
    acg->setCurrentIndex(d.at(acg, 5, 1));
    d.click(&w, "Btn_PasteRow");
    QCOMPARE(d.prompts.errors().last(), QStringLiteral("Error!!! Copy a valid row before Paste it"));
    acg->setCurrentIndex(d.at(acg, 2, 1));
    d.click(&w, "Btn_CopyRow");
    d.page(&w, TFDALI_Access::SetAccessPage);
    d.click(&w, "Btn_CopyRow");
    d.page(&w, TFDALI_Access::FunctionsPage);
    acg->setCurrentIndex(d.at(acg, 5, 1));
    const TableRows functionsBefore = w.functionsModel()->table();
    d.click(&w, "Btn_PasteRow");
    QCOMPARE(d.prompts.errors().last(), QStringLiteral("Error in the Copy values!!! Copy a valid row before Paste it"));
    QVERIFY(w.functionsModel()->table() == functionsBefore);

    // Reopening forgets the Set Access copy but keeps the Functions one; the copied row survives.
    acg->setCurrentIndex(d.at(acg, 2, 1));
    d.click(&w, "Btn_CopyRow");
    d.prompts.answers << Prompts::Answer::Yes; // leave without saving the pasted rows
    d.click(&w, "Btn_Cancel");
    QVERIFY(!w.isVisible());
    w.show();
    acg->setCurrentIndex(d.at(acg, 6, 1));
    const int errorsBefore = int(d.prompts.errors().size());
    d.click(&w, "Btn_PasteRow");
    QCOMPARE(d.prompts.errors().size(), errorsBefore);
    QCOMPARE(w.functionsModel()->text(6, FnMnemonic), QStringLiteral("up"));
    d.page(&w, TFDALI_Access::SetAccessPage);
    d.click(&w, "Btn_PasteRow");
    QCOMPARE(d.prompts.errors().last(), QStringLiteral("Error!!! Copy a valid row before Paste it"));
}

void TestDaliAccessRules::copyInOneWindowPasteInAnother()
{
    DaliWindowDriver one;
    QVERIFY(TestSupport::writeFile(one.g.dali2AccessPath, rulesFile(GoodFunctions, {})));
    DaliWindowDriver other;
    TFDALI_Access first(one.g, one.prompts);
    TFDALI_Access second(other.g, other.prompts);
    first.show();
    second.show();
    one.page(&first, TFDALI_Access::FunctionsPage);
    other.page(&second, TFDALI_Access::FunctionsPage);
    auto *target = other.find<GridView>(&second, "ACG");
    other.click(&second, "Btn_CopyRow"); // the second window's own copy flag
    auto *source = one.find<GridView>(&first, "ACG");
    source->setCurrentIndex(one.at(source, 1, 1));
    one.click(&first, "Btn_CopyRow");
    first.hide();
    target->setCurrentIndex(other.at(target, 9, 1));
    other.click(&second, "Btn_PasteRow");
    QVERIFY(other.prompts.shown.isEmpty());
    for (int c = 1; c <= FnMnemonic; ++c)
        QCOMPARE(second.functionsModel()->text(9, c), first.functionsModel()->text(1, c));
}

void TestDaliAccessRules::checkMessages_data()
{
    QTest::addColumn<QByteArray>("functions");
    QTest::addColumn<QByteArray>("setAccess");
    QTest::addColumn<QString>("message");

    QTest::newRow("event needs its condition")
        << QByteArray(R"(<row Function="Set Out" Condition="No Condition" Value="Short Press"/>)") << QByteArray()
        << R"(Function - Error Row 1!! Condition for this Event / Value must be "When Equal to Value")";
    QTest::newRow("empty value")
        << GoodFunctions + R"(<row Function="Toggle" Condition="No Condition" Value=""/>)" << QByteArray()
        << "Functions - Error Row 4!! Value must be a valid float value";
    QTest::newRow("next function beyond F")
        << QByteArray(R"(<row Function="Toggle" Condition="No Condition" Value="1" Next_Function="2"/>)")
        << QByteArray() << "Functions - Error Row 1!! Next Function must be between 0 and 1";
    QTest::newRow("function rule 200 of 3")
        << GoodFunctions << setAccessRow() + setAccessRow({{"Function", "200 - x"}})
        << "Set Access - Error Row 2!! Function Must be between 0 and 3";
    QTest::newRow("channel past its range with a trailing blank")
        << GoodFunctions << setAccessRow({{"ChannelNumber", "64 "}})
        << "Set Access - Error Row 1!! Channel Number Must be Between 0 and 63";
    QTest::newRow("position with its range")
        << GoodFunctions << setAccessRow({{"Position", "1441"}})
        << "Set Access - Error Row 1!! Position Must be Between 0 and 1440";
    QTest::newRow("sensor with a device type")
        << GoodFunctions << setAccessRow({{"Type", "Led Lamp"}})
        << "Set Access - Error Row 1!! The Type selected is not compatible with the Sensor";
}

void TestDaliAccessRules::checkMessages()
{
    QFETCH(QByteArray, functions);
    QFETCH(QByteArray, setAccess);
    QFETCH(QString, message);
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile(functions, setAccess)));
    const QByteArray before = TestSupport::readAll(d.g.dali2AccessPath);
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.click(&w, "Btn_OK");
    QCOMPARE(d.prompts.errors(), QStringList{message});
    QVERIFY(w.isVisible());
    QVERIFY(!QFileInfo::exists(d.g.daliAccessPath));
    QCOMPARE(TestSupport::readAll(d.g.dali2AccessPath), before);
}

void TestDaliAccessRules::okWritesBothFilesAndRoundTrips()
{
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    auto *devices = d.find<GridView>(&w, "ACG_DALI_Device");
    d.toggle(devices, 1, 1);
    d.toggle(devices, 6, 1);
    d.toggle(devices, 6, 4);
    d.pick(devices, 6, 5, "Recall Min-Max Level for Switch");

    d.page(&w, TFDALI_Access::FunctionsPage);
    auto *acg = d.find<GridView>(&w, "ACG");
    d.pick(acg, 1, FnFunction, "Set Out");
    d.pick(acg, 1, FnValue, "Short Press");
    d.pick(acg, 1, FnChannel, "DALI Channel 5");
    d.type(acg, 1, FnVal, "254");
    d.type(acg, 1, FnNext, "0");
    d.type(acg, 1, FnMnemonic, "on & \"off\"");

    d.page(&w, TFDALI_Access::SetAccessPage);
    auto *asg = d.find<GridView>(&w, "ASG");
    d.pick(asg, 1, SaDevSen, "Sensor");
    d.pick(asg, 1, SaType, "Push Button");
    const char *texts[] = {"5", "0", "0", "1000", "5000"};
    for (int c = 4; c <= 8; ++c)
        d.type(asg, 1, c, QLatin1String(texts[c - 4]));
    d.pick(asg, 1, SaFunction, "1 - on & \"off\"");
    d.type(asg, 1, SaPosition, "0");
    d.pick(asg, 1, SaNumBytes, "1");
    d.type(asg, 1, SaMnemonic, "<btn>");
    d.pick(asg, 2, SaDevSen, "Device");
    d.toggle(asg, 2, SaEnable);

    d.click(&w, "Btn_OK");
    QCOMPARE(d.prompts.shown.size(), 0);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));

    const QByteArray dali2 = TestSupport::readAll(d.g.dali2AccessPath);
    QCOMPARE(dali2,
             QByteArray(R"(<DALI2_Access><DALI2_Functions_Rules><row Function="Set Out" Condition="When Equal to Value" )"
                        R"(Value="Short Press" Channel="DALI Channel 5" Val="254" Next_Function="0" )"
                        R"(Mnemonic="on &amp; &quot;off&quot;"/></DALI2_Functions_Rules><DALI2_SetAccess_Rules>)"
                        R"(<row Enable="Y" DeviceSensor="Sensor" Type="Push Button" ChannelNumber="5" Instance="0" )"
                        R"(Command="0" TimeSend="1000" TimeOut="5000" Function="1 - on &amp; &quot;off&quot;" )"
                        R"(Position="0" NumBytes="1" Mnemonic="&lt;btn&gt;"/><row Enable="N" DeviceSensor="Device" )"
                        R"(Type="" ChannelNumber="" Instance="" Command="" TimeSend="" TimeOut="" Function="" )"
                        R"(Position="" NumBytes="" Mnemonic=""/></DALI2_SetAccess_Rules></DALI2_Access>)"
                        R"(<!--SW_VERSION = 1.301-->)" "\n"));
    const QByteArray devicesFile = TestSupport::readAll(d.g.daliAccessPath);
    QVERIFY(devicesFile.startsWith("<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0><DALI_ID_DEVICE_0_MIN_MAN_VALUE>0<"));
    QVERIFY(devicesFile.contains("<DALI_ID_DEVICE_5>1</DALI_ID_DEVICE_5><DALI_ID_DEVICE_5_MIN_MAN_VALUE>1"
                                 "</DALI_ID_DEVICE_5_MIN_MAN_VALUE><DALI_ID_DEVICE_5_RECALL_LEVEL>Recall Min-Max Level "
                                 "for Switch</DALI_ID_DEVICE_5_RECALL_LEVEL><DALI_ID_DEVICE_6>0<"));
    QVERIFY(devicesFile.endsWith("</DALI_Access><!--SW_VERSION = 1.301-->\n"));
    QCOMPARE(QString::fromUtf8(devicesFile).count(QRegularExpression(R"(<DALI_ID_DEVICE_\d+>1<)")), 2);

    // Opening what the window wrote and confirming without edits rewrites both files byte for byte.
    QVERIFY(QFile::remove(d.g.daliAccessPath) && QFile::remove(d.g.dali2AccessPath));
    QVERIFY(TestSupport::writeFile(d.g.daliAccessPath, devicesFile));
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, dali2));
    w.show();
    d.click(&w, "Btn_OK");
    QVERIFY(!w.isVisible());
    QCOMPARE(TestSupport::readAll(d.g.daliAccessPath), devicesFile);
    QCOMPARE(TestSupport::readAll(d.g.dali2AccessPath), dali2);

    // The same for a device file with every option and dimming elements that the window drops.
    const QByteArray written = TestSupport::readAll(TestSupport::dataPath("dali/DALI_Access_written.xml"));
    QByteArray withDimming = written;
    withDimming.replace("</DALI_Access>", "<DALI_ID_DEVICE_3_DIMMING_MODE>Start Break</DALI_ID_DEVICE_3_DIMMING_MODE>"
                                          "</DALI_Access>");
    QVERIFY(TestSupport::writeFile(d.g.daliAccessPath, withDimming));
    w.show();
    d.click(&w, "Btn_OK");
    QCOMPARE(TestSupport::readAll(d.g.daliAccessPath), written);
}

void TestDaliAccessRules::writeFailuresKeepTheWindowOpen()
{
    DaliWindowDriver d;
    QVERIFY(TestSupport::writeFile(d.g.dali2AccessPath, rulesFile(GoodFunctions, setAccessRow())));
    TFDALI_Access w(d.g, d.prompts);

    // The device file cannot be written: nothing is written, the window stays open with the edits.
    const QString folder = d.g.activeConfigFolder;
    d.g.daliAccessPath = QDir(folder).filePath("missing/DALI_Access.xml");
    w.show();
    d.click(&w, "Btn_SelectAll");
    const QByteArray rulesBefore = TestSupport::readAll(d.g.dali2AccessPath);
    d.click(&w, "Btn_OK");
    QCOMPARE(d.prompts.errors().size(), 1);
    QVERIFY(d.prompts.errors().first().contains("DALI_Access.xml"));
    QVERIFY(w.isVisible());
    QCOMPARE(w.deviceModel()->text(64, 1), QStringLiteral("Y"));
    QCOMPARE(TestSupport::readAll(d.g.dali2AccessPath), rulesBefore);

    // The device file is written but the rules file is not: the message says which is which.
    d.g.daliAccessPath = QDir(folder).filePath("DALI_Access.xml");
    QVERIFY(QFile::remove(d.g.dali2AccessPath) && QDir(folder).mkdir("DALI2_Access.xml"));
    d.click(&w, "Btn_OK");
    QCOMPARE(d.prompts.errors().size(), 2);
    QVERIFY2(d.prompts.errors().last().endsWith("DALI_Access.xml was saved; DALI2_Access.xml was not saved."),
             qPrintable(d.prompts.errors().last()));
    QVERIFY(w.isVisible());
    QVERIFY(TestSupport::readAll(d.g.daliAccessPath).contains("<DALI_ID_DEVICE_63>1<"));
    QCOMPARE(w.setAccessModel()->text(1, SaMnemonic), QStringLiteral("m"));
}

void TestDaliAccessRules::numbersAreSavedAsTheImageReadsThem()
{
    // The check lets " 5" through, and the image reads it as 5; the saved rule holds the bare number.
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.page(&w, TFDALI_Access::SetAccessPage);
    auto *asg = d.find<GridView>(&w, "ASG");
    d.pick(asg, 1, SaDevSen, "Device");
    d.pick(asg, 1, SaType, "Led Lamp");
    const char *texts[] = {" 5", " 1", " 7", " 10", " 20"};
    for (int c = 4; c <= 8; ++c)
        d.type(asg, 1, c, QLatin1String(texts[c - 4]));
    d.type(asg, 1, SaPosition, " 3");
    d.type(asg, 1, SaMnemonic, " lamp");
    d.click(&w, "Btn_OK");
    QCOMPARE(d.prompts.shown.size(), 0);
    const QByteArray dali2 = TestSupport::readAll(d.g.dali2AccessPath);
    QVERIFY2(dali2.contains(R"(ChannelNumber="5" Instance="1" Command="7" TimeSend="10" TimeOut="20" Function="" )"
                            R"(Position="3" NumBytes="" Mnemonic=" lamp")"),
             dali2.constData());
}

void TestDaliAccessRules::tabPassesListCellsUnchanged()
{
    // Typing along a row with Tab: a list cell reached by Tab does not drop down and swallow the keys
    // meant for the cells after it.
    DaliWindowDriver d;
    TFDALI_Access w(d.g, d.prompts);
    w.show();
    d.page(&w, TFDALI_Access::SetAccessPage);
    auto *asg = d.find<GridView>(&w, "ASG");
    d.pick(asg, 1, SaDevSen, "Sensor");
    d.pick(asg, 1, SaType, "Push Button");
    auto *edit = qobject_cast<QLineEdit *>(d.openEditor(asg, 1, SaFunction - 1));
    QVERIFY(edit);
    QTest::keyClicks(edit, "5000");
    QTest::keyClick(edit, Qt::Key_Tab);
    QCoreApplication::processEvents();
    auto *list = qobject_cast<QComboBox *>(d.openedEditor(asg));
    QVERIFY2(list, "Tab opens the Function cell");
    QVERIFY(!list->view()->isVisible());
    QTest::keyClick(list, Qt::Key_Tab);
    QCoreApplication::processEvents();
    auto *position = qobject_cast<QLineEdit *>(d.openedEditor(asg));
    QVERIFY2(position, "Tab moves on to Position");
    QTest::keyClicks(position, "7");
    QTest::keyClick(position, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(w.setAccessModel()->text(1, SaFunction - 1), QStringLiteral("5000"));
    QCOMPARE(w.setAccessModel()->text(1, SaFunction), QString());
    QCOMPARE(w.setAccessModel()->text(1, SaPosition), QStringLiteral("7"));

    // Opened by its key, a list cell waits closed too; Alt+Down drops it down.
    auto *byKey = qobject_cast<QComboBox *>(d.openEditor(asg, 1, SaFunction));
    QVERIFY(byKey);
    QVERIFY(!byKey->view()->isVisible());
}

QTEST_MAIN(TestDaliAccessRules)
#include "tst_dali_access_rules.moc"
