/*
 * Tests the communication settings dialog through its controls: keys and clicks go in, and field
 * texts, geometry, focus, messages and the saved file are checked. init() gives each test a new
 * folder without files, new globals, an empty message record and a new dialog, so tests don't
 * depend on each other. A typical test writes input files, calls open(), which makes the dialog
 * read them, edits with retype() or the mouse, presses OK or Cancel and reads ParGen.xml back.
 * ScriptedPrompts stands in for message boxes: answers are set before the click that asks, and its
 * record grows over the whole test, so later counts include earlier messages.
 */
#include "core/shell/Globals.h"
#include "ui/comm/TFParGen.h"
#include "AddressCases.h"
#include "ScriptedPrompts.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace TestSupport;

namespace {

// Address, mask and gateway in turn, four fields each, starting at 0, 4 and 8.
// firstValuesTextsAndHints() and addressWarning() rely on this order.
const char *const Octets[12] = {"E_PROFINET_IP1", "E_PROFINET_IP2", "E_PROFINET_IP3", "E_PROFINET_IP4",
                                "E_PROFINET_SM1", "E_PROFINET_SM2", "E_PROFINET_SM3", "E_PROFINET_SM4",
                                "E_PROFINET_GAT1", "E_PROFINET_GAT2", "E_PROFINET_GAT3", "E_PROFINET_GAT4"};

// Builds a file with all 64 device elements, 1 for the listed addresses and 0 for the rest. With 5
// in the list, n = 5 gives <DALI_ID_DEVICE_5>1</DALI_ID_DEVICE_5>: the first arg() replaces both
// places of %1, the second fills %2.
QByteArray daliAccess(const QList<int> &selected)
{
    QByteArray xml = "<DALI_Access>";
    for (int n = 0; n < 64; ++n)
        xml += QStringLiteral("<DALI_ID_DEVICE_%1>%2</DALI_ID_DEVICE_%1>").arg(n).arg(selected.contains(n) ? 1 : 0).toUtf8();
    return xml + "</DALI_Access><!--SW_VERSION = 1.301-->";
}

// Holds just the elements passed in, so a test can leave some out and see what the dialog shows
// for them.
QByteArray parGen(const QByteArray &elements)
{
    return "<Par_Gen>" + elements + "</Par_Gen><!--SW_VERSION = 1.301-->";
}

}

// QtTest runs the private slots in the order they are declared, with init() before and cleanup()
// after each one, and once per row for a test that has a _data slot.
class TestParGenDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The dialog works on this object and not on a copy: tests change texts and paths in it after
    // the dialog was built and expect the change to take effect. It is declared before dlg, so it
    // is destroyed after it.
    Globals g;
    ScriptedPrompts prompts;
    std::unique_ptr<TFParGen> dlg;

    // Finds a control by its object name and type. The callers use the result unchecked, so the
    // warning is what names a misspelt or missing control before the null pointer is used.
    template <class T = QWidget>
    T *c(const char *name)
    {
        T *w = dlg->findChild<T *>(QLatin1String(name));
        if (!w)
            qWarning("control %s missing", name);
        return w;
    }
    QLineEdit *edit(const char *name) { return c<QLineEdit>(name); }
    QString text(const char *name) { return edit(name)->text(); }
    QString configFile(const char *name) const { return m_dir->filePath(QLatin1String(name)); }

    // Shows the dialog and waits until it is exposed and active, as focus checks and typed keys
    // depend on that. A failing QVERIFY marks the test as failed but returns from this helper
    // only, not from the test that called it.
    void open()
    {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QApplication::setActiveWindow(dlg.get());
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QCoreApplication::processEvents(); // errors met while showing appear once the window is up
    }
    // Replaces the text by key strokes instead of setText(), so the field's own key handling and
    // limits apply and the dialog sees an edit by the user. An empty value leaves the field empty,
    // and the focus stays in the field.
    void retype(const char *name, const QString &value)
    {
        QLineEdit *e = edit(name);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, value);
    }
    // Each key goes where the focus is at that moment, as with a keyboard.
    void typeIntoFocus(const char *keys)
    {
        // The focus is looked up again for each key because a "." may have moved it to the next
        // field.
        for (const char *k = keys; *k; ++k)
            QTest::keyClick(QApplication::focusWidget(), *k);
    }
    // Relative to the parent widget, so positions of controls in a group box count from that box
    // and not from the dialog.
    int top(const char *name) { return c(name)->y(); }
    int height(const char *name) { return c(name)->height(); }

private slots:
    // The dialog is built last, when texts, product code and paths are in place, since its
    // constructor already fills in texts. None of the three files exists yet; a test writes those
    // it needs.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        g = Globals();
        g.strings.Build_English_Table();
        g.softwareCode = QStringLiteral("GS30517");
        g.activeConfigFolder = m_dir->path();
        g.parGenPath = configFile("ParGen.xml");
        g.daliAccessPath = configFile("DALI_Access.xml");
        g.dali2AccessPath = configFile("DALI2_Access.xml");
        prompts = ScriptedPrompts();
        dlg = std::make_unique<TFParGen>(g, prompts);
    }
    // Removes the dialog while the globals and prompts it refers to are still those of its own
    // test, before the next init() replaces them.
    void cleanup() { dlg.reset(); }

    // Checks what the constructor alone sets up, then the texts after a language change. The
    // dialog is not shown until the end, because showing it reads the files and replaces some of
    // these values.
    void firstValuesTextsAndHints()
    {
        // Before the first showing.
        const QStringList first{"192", "168", "0", "5", "255", "255", "255", "0", "192", "168", "0", "1"};
        for (int i = 0; i < 12; ++i)
            QCOMPARE(text(Octets[i]), first[i]);
        QCOMPARE(text("E_PROFINET_Port"), QString("34964"));
        QCOMPARE(text("E_Profinet_Name_Station"), QString("devicename1"));
        QCOMPARE(text("E_NB_IN_PROFINET"), QString("0"));
        QCOMPARE(text("E_NB_OUT_PROFINET"), QString("0"));
        // Still 0 here. After a showing without a file the same field holds 10001, as
        // showingReadsTheFile() checks.
        QCOMPARE(text("E_DALI_Console_Port"), QString("0"));
        for (const char *cb : {"CB_PROFINET_EN_GAT", "CB_DALI_Disable_Scan", "CB_DALI_En_DALI2"})
            QVERIFY(!c<QCheckBox>(cb)->isChecked());

        QCOMPARE(dlg->windowTitle(), QString("Set Communication"));
        QCOMPARE(c<QLabel>("L_SW_Code")->text(), QString("GS30517"));
        QCOMPARE(c<QLabel>("L_SW_Desc")->text(), QString("Set Communication Setting"));
        QCOMPARE(c<QGroupBox>("GB_PROFINET")->title(), QString(" PROFINET "));
        QCOMPARE(c<QGroupBox>("GB_DALI")->title(), QString(" DALI "));
        QCOMPARE(c<QLabel>("L_PROFINET_Name_Station")->text(), QString("PROFINET Name of Station"));
        QCOMPARE(c<QLabel>("L_PROFINET_Name_Station")->textFormat(), Qt::PlainText);
        QCOMPARE(c<QCheckBox>("CB_DALI_En_DALI2")->text(), QString("Enable DALI 2"));
        QCOMPARE(c<QCheckBox>("CB_DALI_Disable_Scan")->toolTip(), QString("Disable the DALI Scan"));
        QCOMPARE(edit("E_PROFINET_IP1")->toolTip(), QString("Insert first byte of IP Address"));
        QCOMPARE(edit("E_PROFINET_SM4")->toolTip(), QString("Insert fourth byte of SubNet Mask"));
        QCOMPARE(edit("E_PROFINET_GAT1")->toolTip(), QString("Insert first byte of Default Gateway"));
        QCOMPARE(edit("E_PROFINET_GAT4")->toolTip(), QString("Insert fourth byte of Default Gateway"));
        QCOMPARE(c<QCheckBox>("CB_PROFINET_EN_GAT")->toolTip(), QString("Enable/disable the Default Gateway"));
        QCOMPARE(edit("E_NB_OUT_PROFINET")->toolTip(),
                 QString("Number of PROFINET Output Bytes. Depends of DALI Configuration"));
        QCOMPARE(c<QPushButton>("Btn_OK")->toolTip(), QString("Confirm and Save the current configuration"));
        QCOMPARE(c<QToolButton>("Btn_DALI_Expande")->toolTip(), QString("Expand"));
        QCOMPARE(c<QToolButton>("Btn_PROFINET_Collapse")->toolTip(), QString("Collapse"));
        // These three can't be edited, which is also why they are missing from the Tab order in
        // focusOrder().
        for (const char *fixed : {"E_PROFINET_Port", "E_NB_IN_PROFINET", "E_NB_OUT_PROFINET"})
            QVERIFY(!edit(fixed)->isEnabled());

        // A language change re-applies every text.
        g.strings.applyLanguageText(u"STR400 = Kommunikation\nSTR1292 = DALI 2 einschalten\nSTR427 = Erstes Byte");
        dlg->Set_Lang();
        QCOMPARE(dlg->windowTitle(), QString("Kommunikation"));
        QCOMPARE(c<QCheckBox>("CB_DALI_En_DALI2")->text(), QString("DALI 2 einschalten"));
        QCOMPARE(edit("E_PROFINET_IP1")->toolTip(), QString("Erstes Byte"));

        // A text too long for the fixed width is cut and shown whole as the hint; the layout stays.
        const QString longText = QStringLiteral("Anzahl der Bytes, die das Gateway an die Steuerung sendet");
        // Text 536 is the label of the output bytes and 534 that of the station name. One is made
        // too long and the other short, so that cutting and its absence are checked in one pass.
        g.strings.set(536, longText);
        g.strings.set(534, QStringLiteral("Name"));
        dlg->Set_Lang();
        QLabel *out = c<QLabel>("L_PROFINET_Byte_OUT");
        QVERIFY(out->text().endsWith(QChar(0x2026)));
        QCOMPARE(out->toolTip(), longText);
        // The cut label must end before the edit field beside it begins, so it may not grow over
        // the field.
        QVERIFY(out->x() + out->width() <= edit("E_NB_OUT_PROFINET")->x());
        QCOMPARE(c<QLabel>("L_PROFINET_Name_Station")->text(), QString("Name"));
        // A text that fits gets no hint; the hint is there for texts that were cut.
        QVERIFY(c<QLabel>("L_PROFINET_Name_Station")->toolTip().isEmpty());
        open();
        QCOMPARE(dlg->size(), QSize(312, 600));
    }

    // Pins the pixel layout. Expanded, GB_PROFINET ends at 70 + 346 = 416 and GB_DALI follows 6
    // lower at 422; that one ends at 546, with the buttons 13 below at 559 and the dialog's edge
    // 54 below at 600. Collapsing a group to a height of 26 moves up what lies below it by the
    // same distances.
    void layoutExpandedAndCollapsed()
    {
        open();
        QCOMPARE(top("E_NB_OUT_PROFINET"), 310);
        QCOMPARE(height("E_NB_OUT_PROFINET"), 21);
        QCOMPARE(height("CB_DALI_En_DALI2"), 17);
        QCOMPARE(c("CB_DALI_Disable_Scan")->pos(), QPoint(16, 58));
        QCOMPARE(c("CB_DALI_En_DALI2")->pos(), QPoint(16, 92));
        QCOMPARE(c("GB_PROFINET")->geometry(), QRect(8, 70, 296, 346));
        QCOMPARE(c("GB_DALI")->geometry(), QRect(8, 422, 296, 124));
        QCOMPARE(top("Btn_OK"), 559);
        QCOMPARE(top("Btn_Cancel"), 559);
        QCOMPARE(dlg->size(), QSize(312, 600));
        // Equal limits mean that the user cannot resize the window; its height changes only
        // through the groups.
        QCOMPARE(dlg->minimumSize(), dlg->maximumSize());
        // The two buttons of a group share one place, so exactly one of them may be visible at a
        // time.
        for (const char *b : {"Btn_PROFINET_Collapse", "Btn_PROFINET_Expande", "Btn_DALI_Collapse", "Btn_DALI_Expande"})
            QCOMPARE(c(b)->pos(), QPoint(280, 10));
        QVERIFY(c("Btn_PROFINET_Collapse")->isVisible());
        QVERIFY(!c("Btn_PROFINET_Expande")->isVisible());

        QTest::mouseClick(c<QToolButton>("Btn_PROFINET_Collapse"), Qt::LeftButton);
        QVERIFY(!dlg->GB_PROFINET_Visible());
        QCOMPARE(height("GB_PROFINET"), 26);
        // The collapsed group ends at 70 + 26 = 96, and the gap of 6 puts the next one at 102.
        QCOMPARE(top("GB_DALI"), 102);
        QCOMPARE(top("Btn_OK"), 102 + 124 + 13);
        // 102 + 124 + 54 = 280. With the DALI group collapsed as well it becomes 102 + 26 + 54 =
        // 182, the number used again after the second showing.
        QCOMPARE(dlg->height(), 102 + 124 + 54);
        QVERIFY(!c("L_PROFINET_IP_Add")->isVisible());
        QVERIFY(!c("E_PROFINET_IP1")->isVisible()); // nothing out of sight takes the focus
        QVERIFY(c("Btn_PROFINET_Expande")->isVisible());
        QVERIFY(!c("Btn_PROFINET_Collapse")->isVisible());

        QTest::mouseClick(c<QToolButton>("Btn_DALI_Collapse"), Qt::LeftButton);
        QCOMPARE(height("GB_DALI"), 26);
        QVERIFY(!c("L_DALI_Console_Port")->isVisible());
        QVERIFY(!c("E_DALI_Console_Port")->isVisible());
        QCOMPARE(dlg->height(), 102 + 26 + 54);

        // The collapse state outlives a Cancel and a new showing.
        QTest::mouseClick(c<QPushButton>("Btn_Cancel"), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
        open();
        QCOMPARE(height("GB_PROFINET"), 26);
        QCOMPARE(height("GB_DALI"), 26);
        QCOMPARE(dlg->height(), 182);

        QTest::mouseClick(c<QToolButton>("Btn_PROFINET_Expande"), Qt::LeftButton);
        QTest::mouseClick(c<QToolButton>("Btn_DALI_Expande"), Qt::LeftButton);
        QVERIFY(dlg->GB_PROFINET_Visible() && dlg->GB_DALI_Visible());
        QCOMPARE(c("GB_PROFINET")->geometry(), QRect(8, 70, 296, 346));
        QCOMPARE(c("GB_DALI")->geometry(), QRect(8, 422, 296, 124));
        QCOMPARE(dlg->size(), QSize(312, 600));
        QVERIFY(c("E_PROFINET_IP1")->isVisible() && c("L_PROFINET_IP_Add")->isVisible());
        QVERIFY(c("E_DALI_Console_Port")->isVisible());
        // Collapsing and expanding is no change to the settings, so the Cancel in between must not
        // have asked.
        QVERIFY(!prompts.shown.size());
    }

    // Follows Tab through one full round, then checks how a collapsed group alters it. The round
    // starts and ends on Btn_OK, so the list also proves that the order closes on itself.
    void focusOrder()
    {
        open();
        QCOMPARE(QApplication::focusWidget(), c("Btn_OK"));
        // The gateway fields are part of the order although the gateway is not in use at this
        // point.
        const QStringList expected{"Btn_Cancel", "E_DALI_Console_Port", "Btn_DALI_Collapse", "CB_DALI_Disable_Scan",
                                   "CB_DALI_En_DALI2", "E_PROFINET_IP1", "E_PROFINET_IP2", "E_PROFINET_IP3",
                                   "E_PROFINET_IP4", "E_PROFINET_SM1", "E_PROFINET_SM2", "E_PROFINET_SM3",
                                   "E_PROFINET_SM4", "E_PROFINET_GAT1", "E_PROFINET_GAT2", "E_PROFINET_GAT3",
                                   "E_PROFINET_GAT4", "CB_PROFINET_EN_GAT", "E_Profinet_Name_Station",
                                   "Btn_PROFINET_Collapse", "Btn_OK"};
        QStringList seen;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(seen, expected);

        // A collapsed group's expand button takes the collapse button's place in the order.
        QTest::mouseClick(c<QToolButton>("Btn_DALI_Collapse"), Qt::LeftButton);
        // From Cancel, Tab would come to E_DALI_Console_Port, but that is hidden with its group,
        // so the expand button is next. The two check boxes are hidden too, which is why the
        // following Tab lands on E_PROFINET_IP1.
        c("Btn_Cancel")->setFocus();
        QTest::keyClick(c("Btn_Cancel"), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("Btn_DALI_Expande"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("E_PROFINET_IP1"));
        // Space on the focused expand button expands and leaves the focus on its counterpart.
        c("Btn_DALI_Expande")->setFocus();
        QTest::keyClick(c("Btn_DALI_Expande"), Qt::Key_Space);
        QVERIFY(dlg->GB_DALI_Visible());
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("Btn_DALI_Collapse"));
    }

    // Shows the dialog twice, first without ParGen.xml and then with one, and saves the second
    // time to see which shown values reach the file.
    void showingReadsTheFile()
    {
        // Without a file: the dialog defaults, the count from the DALI files.
        QVERIFY(writeFile(g.daliAccessPath, daliAccess({1, 2, 3})));
        open();
        QCOMPARE(text("E_PROFINET_IP4"), QString("5"));
        QCOMPARE(text("E_PROFINET_GAT4"), QString("1"));
        QCOMPARE(text("E_Profinet_Name_Station"), QString("devicename1"));
        QCOMPARE(text("E_NB_IN_PROFINET"), QString("132"));
        // Three selected devices. The counts in these tests fit 8 bytes for each selected device
        // plus 8 when DALI 2 is on: 3 * 8 = 24 here, 24 + 8 = 32 below.
        QCOMPARE(text("E_NB_OUT_PROFINET"), QString("24"));
        QCOMPARE(text("E_DALI_Console_Port"), QString("10001"));
        // Filling the fields on showing must not count as an edit, or Cancel would ask at once.
        QVERIFY(!dlg->Is_Change());
        dlg->reject();

        // From a file: texts unchanged, the port always 34964, check boxes only for "1".
        QVERIFY(writeFile(g.parGenPath,
                          parGen("<PROFINET_IP1>007</PROFINET_IP1><PROFINET_SM3>0</PROFINET_SM3>"
                                 "<PROFINET_EN_GAT>yes</PROFINET_EN_GAT><PROFINET_PORT>1234</PROFINET_PORT>"
                                 "<PROFINET_NAME_STA>gw-line-2</PROFINET_NAME_STA><PROFINET_NB_IN>99</PROFINET_NB_IN>"
                                 "<PROFINET_NB_OUT>400</PROFINET_NB_OUT><DALI_DISABLE_SCAN>1</DALI_DISABLE_SCAN>"
                                 "<DALI_ENABLE_DALI_2>1</DALI_ENABLE_DALI_2>")));
        open();
        QCOMPARE(text("E_PROFINET_IP1"), QString("007"));
        // Not in the file, so it shows the same 168 as without one.
        QCOMPARE(text("E_PROFINET_IP2"), QString("168"));
        QCOMPARE(text("E_PROFINET_SM3"), QString("0"));
        // The file says "yes", which is not "1". The box stays clear, and the save below writes 0.
        QVERIFY(!c<QCheckBox>("CB_PROFINET_EN_GAT")->isChecked());
        QCOMPARE(text("E_PROFINET_Port"), QString("34964"));
        QCOMPARE(text("E_Profinet_Name_Station"), QString("gw-line-2"));
        // The input count is taken from the file as it stands, unlike the output count on the next
        // line.
        QCOMPARE(text("E_NB_IN_PROFINET"), QString("99"));
        QCOMPARE(text("E_NB_OUT_PROFINET"), QString("32")); // counted, never the stored 400
        QVERIFY(c<QCheckBox>("CB_DALI_Disable_Scan")->isChecked());
        QVERIFY(c<QCheckBox>("CB_DALI_En_DALI2")->isChecked());
        QVERIFY(!dlg->Is_Change());

        // Saved as shown: the port 34964.
        QTest::mouseClick(c<QPushButton>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        const QByteArray saved = readAll(g.parGenPath);
        QVERIFY(saved.contains("<PROFINET_PORT>34964</PROFINET_PORT>"));
        // The leading zeros survive: the text of the field is saved, not a number made from it.
        QVERIFY(saved.contains("<PROFINET_IP1>007</PROFINET_IP1>"));
        QVERIFY(saved.contains("<PROFINET_EN_GAT>0</PROFINET_EN_GAT>"));
        QVERIFY(saved.contains("<PROFINET_NB_OUT>32</PROFINET_NB_OUT>"));
        QVERIFY(prompts.shown.isEmpty());
    }

    void numbersWithBlanksBeforeThemAreTakenAsShown()
    {
        // A hand-edited file: the window shows the number, OK accepts it and saves it as shown.
        QVERIFY(writeFile(g.parGenPath, parGen("<PROFINET_IP1> 10</PROFINET_IP1>"
                                               "<DALI_CONSOLE_PORT> 5000</DALI_CONSOLE_PORT>")));
        open();
        QCOMPARE(text("E_DALI_Console_Port"), QString("5000"));
        QCOMPARE(text("E_PROFINET_IP1"), QString("10"));
        // The shown texts differ from the file by the dropped blanks, yet this is not an edit by
        // the user.
        QVERIFY(!dlg->Is_Change());
        QTest::mouseClick(c<QPushButton>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        const QByteArray saved = readAll(g.parGenPath);
        QVERIFY2(saved.contains("<DALI_CONSOLE_PORT>5000</DALI_CONSOLE_PORT>"), saved.constData());
        QVERIFY(saved.contains("<PROFINET_IP1>10</PROFINET_IP1>"));
    }

    // The output count has to follow the check box at the click, without saving or showing again.
    // The devices include the lowest and the highest address, 0 and 63, so a count that misses
    // either end shows up: 24 with DALI 2 off, 32 with it on.
    void dali2RecountsAtOnce()
    {
        QVERIFY(writeFile(g.daliAccessPath, daliAccess({0, 5, 63})));
        open();
        QCOMPARE(text("E_NB_OUT_PROFINET"), QString("24"));
        QTest::mouseClick(c<QCheckBox>("CB_DALI_En_DALI2"), Qt::LeftButton);
        QCOMPARE(text("E_NB_OUT_PROFINET"), QString("32"));
        QVERIFY(dlg->Is_Change());
        QTest::mouseClick(c<QCheckBox>("CB_DALI_En_DALI2"), Qt::LeftButton);
        QCOMPARE(text("E_NB_OUT_PROFINET"), QString("24"));
    }

    // A "." in an address field moves on to the next field instead of being typed, so a whole
    // address can be entered in one go.
    void dotKeys()
    {
        open();
        QLineEdit *ip1 = edit("E_PROFINET_IP1");
        ip1->setFocus();
        // Only the first field needs selecting by hand. Each "." selects the text of the field it
        // moves to, so the digits replace the old values 168, 0 and 5.
        ip1->selectAll();
        typeIntoFocus("10.0.0.5");
        QCOMPARE(text("E_PROFINET_IP1"), QString("10"));
        QCOMPARE(text("E_PROFINET_IP2"), QString("0"));
        QCOMPARE(text("E_PROFINET_IP3"), QString("0"));
        QCOMPARE(text("E_PROFINET_IP4"), QString("5"));
        QCOMPARE(QApplication::focusWidget(), edit("E_PROFINET_IP4"));

        // From the address on into the mask: the next field's text is selected, so typing replaces it.
        QTest::keyClick(QApplication::focusWidget(), '.');
        QCOMPARE(QApplication::focusWidget(), edit("E_PROFINET_SM1"));
        QCOMPARE(edit("E_PROFINET_SM1")->selectedText(), QString("255"));
        typeIntoFocus("254");
        QCOMPARE(text("E_PROFINET_SM1"), QString("254"));

        // In the last gateway field "." is dropped and the focus stays.
        QLineEdit *gat4 = edit("E_PROFINET_GAT4");
        gat4->setFocus();
        // Puts the cursor behind the existing "1", so the typed "2" gives "12" and the "." adds
        // nothing.
        gat4->end(false);
        QTest::keyClicks(gat4, "2.");
        QCOMPARE(gat4->text(), QString("12"));
        QCOMPARE(QApplication::focusWidget(), gat4);
        // Other keys reach the fields unchanged: there is no digit filter.
        QTest::keyClicks(gat4, "x");
        // A wrong character is therefore not stopped while typing.
        QCOMPARE(gat4->text(), QString("12x"));
    }

    // The same two limits must hold for a name read from a file and for typed text.
    void nameOfStationTyping()
    {
        // A stored name is shown as the field takes typing: lower case, at most 15 characters.
        QVERIFY(writeFile(g.parGenPath, parGen("<PROFINET_NAME_STA>Plant-GW-With-A-Long-Name</PROFINET_NAME_STA>")));
        open();
        // The first 15 characters of the stored name in lower case: "plant-" is 6, "gw-" makes 9,
        // "with-" 14 and the "a" 15.
        QCOMPARE(text("E_Profinet_Name_Station"), QString("plant-gw-with-a"));
        retype("E_Profinet_Name_Station", "Dev1");
        QCOMPARE(text("E_Profinet_Name_Station"), QString("dev1"));
        // Sixteen letters, so the last one, P, is dropped.
        retype("E_Profinet_Name_Station", "ABCDEFGHIJKLMNOP");
        QCOMPARE(text("E_Profinet_Name_Station"), QString("abcdefghijklmno"));
    }

    // QtTest pairs this with valueRules() by the _data suffix, and that test fetches the columns
    // by the names given here, so both must be renamed together.
    void valueRules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("gatewayInUse");
        QTest::addColumn<QString>("message"); // empty: accepted and saved

        QTest::newRow("ip 3 empty") << "E_PROFINET_IP3" << "" << false
                                    << "Error PROFINET!! IP Address 3 must be between 0 and 255";
        QTest::newRow("mask 256") << "E_PROFINET_SM2" << "256" << false
                                  << "Error PROFINET!! SUBNET Mask 2 must be between 0 and 255";
        // 10000 lies within the range but is refused all the same, while 65535, the upper end, is
        // accepted.
        QTest::newRow("console 10000") << "E_DALI_Console_Port" << "10000" << false
                                       << "Error DALI!! DALI Console Port must be between 0 and 65535 and different from 10000";
        QTest::newRow("console 65535") << "E_DALI_Console_Port" << "65535" << false << "";
        // Eight rows: 300 in each gateway field, once with the gateway in use, where it is an
        // error naming the field's number, and once without, where it is accepted and saved as
        // typed.
        for (int i = 1; i <= 4; ++i) {
            const QString field = QStringLiteral("E_PROFINET_GAT%1").arg(i);
            QTest::addRow("gateway %d 300 in use", i)
                << field << "300" << true << QStringLiteral("Error PROFINET!! GATEWAY IP %1 must be between 0 and 255").arg(i);
            QTest::addRow("gateway %d 300 not in use", i) << field << "300" << false << "";
        }
    }

    // Enters one value, presses Enter and expects either a saved file or one error that leaves
    // everything as it was.
    void valueRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, gatewayInUse);
        QFETCH(QString, message);
        open();
        // Clicked before typing, so that the focus is in the tested field afterwards and Enter is
        // pressed there.
        if (gatewayInUse)
            QTest::mouseClick(c<QCheckBox>("CB_PROFINET_EN_GAT"), Qt::LeftButton);
        retype(field.toLatin1().constData(), value);
        QWidget *focused = QApplication::focusWidget();
        // OK by the keyboard (Enter is the default button), so the focus is not moved by a click.
        QTest::keyClick(focused, Qt::Key_Return);
        if (message.isEmpty()) {
            QVERIFY(prompts.shown.isEmpty());
            QCOMPARE(dlg->result(), int(QDialog::Accepted));
            // The element name is the field's name without "E_": E_PROFINET_GAT1 becomes
            // PROFINET_GAT1. The console port differs in letter case and is therefore given in
            // full.
            const QByteArray key = field == "E_DALI_Console_Port" ? QByteArray("DALI_CONSOLE_PORT") : field.mid(2).toLatin1();
            QVERIFY2(readAll(g.parGenPath).contains("<" + key + ">" + value.toLatin1() + "</" + key + ">"),
                     readAll(g.parGenPath).constData());
        } else {
            // Exactly one error and nothing else: the checks stop at the first wrong value.
            QCOMPARE(prompts.errors(), QStringList{message});
            QVERIFY(dlg->isVisible());
            // No file existed before, so its absence proves that nothing was written before the
            // checks had passed.
            QVERIFY(!QFile::exists(g.parGenPath));
            QCOMPARE(QApplication::focusWidget(), focused);
            QCOMPARE(text(field.toLatin1().constData()), value);
        }
    }

    // Names that can be typed but break a rule for station names, each with the sentence that the
    // question must contain. All are lower case and short enough for the field to keep them as
    // typed.
    void nameWarning_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fault");
        QTest::newRow("underscore") << "dev_1" << "Only lower case letters a-z, digits 0-9, hyphens and dots are allowed.";
        QTest::newRow("address form") << "10.0.0.5" << "The Name of Station has the form of an IP address (n.n.n.n).";
        QTest::newRow("trailing hyphen") << "dev-" << "A part between dots begins or ends with a hyphen.";
    }

    // A doubtful name leads to a question and not to an error: the user may keep it. The test
    // answers No first and then Yes in the same window.
    void nameWarning()
    {
        QFETCH(QString, typed);
        QFETCH(QString, fault);
        open();
        retype("E_Profinet_Name_Station", typed);
        // Moves the focus away from the name field, so that finding it there after No shows that
        // the dialog put it back.
        c("Btn_OK")->setFocus();

        // No: back to the field, nothing written.
        prompts.answers = {Prompts::Answer::No};
        QTest::mouseClick(c<QPushButton>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].kind, QString("confirm"));
        // Text 553 opens the question and 554 ends it, with the broken rule in between.
        QVERIFY(prompts.shown[0].text.startsWith(g.str(553)));
        QVERIFY(prompts.shown[0].text.contains(fault));
        QVERIFY(prompts.shown[0].text.endsWith(g.str(554)));
        QVERIFY(dlg->isVisible());
        QVERIFY(!QFile::exists(g.parGenPath));
        QCOMPARE(QApplication::focusWidget(), edit("E_Profinet_Name_Station"));

        // Yes: written exactly as typed.
        prompts.answers = {Prompts::Answer::Yes};
        QTest::mouseClick(c<QPushButton>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QVERIFY(readAll(g.parGenPath).contains("<PROFINET_NAME_STA>" + typed.toUtf8() + "</PROFINET_NAME_STA>"));
    }

    // An address a device refuses is a warning, as a name PROFINET does not accept: No goes back to the
    // field of the rule, Yes saves the values as typed.
    void addressWarning_data()
    {
        // A row carries just an index. addressWarning() calls addressCases() again and picks by
        // it, so that function has to return the same cases in the same order each time.
        QTest::addColumn<int>("index");
        const QList<AddressCase> cases = addressCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    // Enters the case's address, mask and, if it has one, gateway, then expects either a plain
    // save or the warning for its fault.
    void addressWarning()
    {
        QFETCH(int, index);
        const AddressCase a = addressCases().at(index);
        open();
        const auto type = [&](int first, const QString &value) {
            const QStringList parts = value.split('.');
            for (int i = 0; i < 4; ++i)
                retype(Octets[first + i], parts.value(i));
        };
        type(0, a.address);
        type(4, a.mask);
        // Sets the state directly instead of clicking, so the result does not depend on how the
        // box stood before. A case without a gateway leaves those fields at their defaults and out
        // of use.
        c<QCheckBox>("CB_PROFINET_EN_GAT")->setChecked(!a.gateway.isEmpty());
        if (!a.gateway.isEmpty())
            type(8, a.gateway);
        c("Btn_OK")->setFocus();
        // Scripted for faultless cases as well. There it must go unused, as the empty record of
        // messages confirms.
        prompts.answers = {Prompts::Answer::No};
        QTest::mouseClick(c<QPushButton>("Btn_OK"), Qt::LeftButton);
        if (a.fault == AddressRules::Fault::None) {
            QVERIFY(prompts.shown.isEmpty());
            QCOMPARE(dlg->result(), int(QDialog::Accepted));
            return;
        }
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].kind, QString("confirm"));
        QCOMPARE(prompts.shown[0].text, g.str(AddressRules::WarningIntro) + "\n" + g.str(AddressRules::textNumber(a.fault))
                                            + "\n\n" + g.str(AddressRules::WarningQuestion));
        QVERIFY(dlg->isVisible());
        QVERIFY(!QFile::exists(g.parGenPath));
        // The focus goes to the first field of the group the fault belongs to: SM1 for a mask with
        // gaps, GAT1 for the two gateway faults and IP1 for the others.
        const bool gateway = a.fault == AddressRules::Fault::GatewayOutside || a.fault == AddressRules::Fault::GatewayIsAddress;
        const char *back = a.fault == AddressRules::Fault::MaskNotContiguous ? "E_PROFINET_SM1"
                           : gateway                                        ? "E_PROFINET_GAT1"
                                                                            : "E_PROFINET_IP1";
        QCOMPARE(QApplication::focusWidget(), edit(back));

        prompts.answers = {Prompts::Answer::Yes};
        QTest::mouseClick(c<QPushButton>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        const QStringList ip = a.address.split('.');
        // The first and last parts stand for the address; together they show that the refused
        // value was saved unchanged.
        QVERIFY(readAll(g.parGenPath).contains("<PROFINET_IP1>" + ip[0].toUtf8() + "</PROFINET_IP1>"));
        QVERIFY(readAll(g.parGenPath).contains("<PROFINET_IP4>" + ip[3].toUtf8() + "</PROFINET_IP4>"));
    }

    // A hidden field cannot take the focus, so the dialog has to expand the group before it
    // returns there. No answer is scripted here; what the test expects is the outcome of No.
    void nameWarningNoOpensTheCollapsedGroup()
    {
        // No returns to the name field also when the PROFINET group was collapsed after typing it.
        open();
        retype("E_Profinet_Name_Station", "dev_1");
        QTest::mouseClick(c<QToolButton>("Btn_PROFINET_Collapse"), Qt::LeftButton);
        c("Btn_OK")->setFocus();
        QTest::keyClick(c("Btn_OK"), Qt::Key_Return);
        QCOMPARE(prompts.shown.size(), 1);
        QVERIFY(dlg->GB_PROFINET_Visible());
        // The full height again, not just a flag that says expanded.
        QCOMPARE(c("GB_PROFINET")->height(), 346);
        QVERIFY(edit("E_Profinet_Name_Station")->isVisible());
        QCOMPARE(QApplication::focusWidget(), edit("E_Profinet_Name_Station"));
        QVERIFY(!QFile::exists(g.parGenPath));
    }

    // With a doubtful name and a mask part out of range, only the error may appear. Asking about
    // the name first would be pointless while the values can't be saved anyway.
    void valueRulesComeBeforeTheWarning()
    {
        open();
        retype("E_Profinet_Name_Station", "dev_1");
        retype("E_PROFINET_SM2", "256");
        QTest::mouseClick(c<QPushButton>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList{"Error PROFINET!! SUBNET Mask 2 must be between 0 and 255"});
    }

    // Goes through the ways to leave without saving in one window: Cancel unchanged, Cancel and
    // Esc after an edit, Cancel after a check box, and the close box. The message counts run on
    // from step to step.
    void cancel()
    {
        // Straight after showing: no question, although the show step set every field.
        open();
        QTest::mouseClick(c<QPushButton>("Btn_Cancel"), Qt::LeftButton);
        QVERIFY(prompts.shown.isEmpty());
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Rejected));

        // After a change: STR424; No keeps the typed name, Yes closes; nothing is written.
        open();
        retype("E_Profinet_Name_Station", "other");
        QTest::mouseClick(c<QPushButton>("Btn_Cancel"), Qt::LeftButton);
        // No answer is scripted for this question, and the dialog is expected to stay open as
        // after No.
        QCOMPARE(prompts.texts(), QStringList{"Do you want to exit without saving changes?"});
        QVERIFY(dlg->isVisible());
        QCOMPARE(text("E_Profinet_Name_Station"), QString("other"));
        prompts.answers = {Prompts::Answer::Yes};
        QTest::keyClick(c("E_Profinet_Name_Station"), Qt::Key_Escape); // Esc is Cancel, with its question
        QCOMPARE(prompts.shown.size(), 2);
        QVERIFY(!dlg->isVisible());
        QVERIFY(!QFile::exists(g.parGenPath));

        // A check box click counts as a change too.
        open();
        QTest::mouseClick(c<QCheckBox>("CB_DALI_Disable_Scan"), Qt::LeftButton);
        QTest::mouseClick(c<QPushButton>("Btn_Cancel"), Qt::LeftButton);
        // The third question of this test, raised by the check box alone, since the showing before
        // it started afresh.
        QCOMPARE(prompts.shown.size(), 3);

        // The close box cancels without a question.
        retype("E_DALI_Console_Port", "5000");
        // The count stays at 3 although the check box and the port have both changed, which sets
        // the close box apart from the Cancel button.
        dlg->close();
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QCOMPARE(prompts.shown.size(), 3);
        QVERIFY(!QFile::exists(g.parGenPath));

        // The next showing starts from the file again.
        open();
        // The typed 5000 is gone, because nothing was saved and showing fills the fields again.
        QCOMPARE(text("E_DALI_Console_Port"), QString("10001"));
    }

    // Enter normally means OK through the default button, but a focused Cancel has to win. Both
    // key codes are tried, Key_Return and the keypad's Key_Enter.
    void enterOnTheFocusedCancelCancels()
    {
        // Tabbed to Cancel, Enter is Cancel (with its question after a change), never OK.
        open();
        retype("E_Profinet_Name_Station", "other");
        c("Btn_OK")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), c("Btn_Cancel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(prompts.texts(), QStringList{"Do you want to exit without saving changes?"});
        QVERIFY(dlg->isVisible());
        prompts.answers = {Prompts::Answer::Yes};
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(g.parGenPath));

        // Back in a field, Enter is OK again.
        open();
        edit("E_DALI_Console_Port")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
    }

    // A file that cannot be parsed gives one error on showing and leaves the fields as they last
    // were, including text typed before the window was closed.
    void brokenParGenKeepsTheFields()
    {
        open();
        retype("E_Profinet_Name_Station", "typed");
        dlg->close();
        // The root element is never closed, so the XML is broken although its first element is
        // complete.
        QVERIFY(writeFile(g.parGenPath, "<Par_Gen><PROFINET_IP1>1</PROFINET_IP1>"));
        open();
        QCOMPARE(prompts.shown.size(), 1);
        QCOMPARE(prompts.shown[0].kind, QString("error"));
        QVERIFY(!prompts.shown[0].text.isEmpty());
        QCOMPARE(text("E_Profinet_Name_Station"), QString("typed"));
        // Not the 1 that stands in the file: nothing is taken over from a file that breaks off
        // later.
        QCOMPARE(text("E_PROFINET_IP1"), QString("192"));
        QVERIFY(!dlg->Is_Change());
    }

    // When the DALI 2 rules can't be read, the output count can't be worked out, so the last known
    // number has to stay. The stored 40 is chosen apart from any count this setup could give, 8
    // with DALI 2 off or 16 with it on, so a recount would be noticed.
    void unreadableRulesKeepTheCount()
    {
        // On showing, the field keeps what the file recorded as the last count.
        QVERIFY(writeFile(g.parGenPath, parGen("<PROFINET_NB_OUT>40</PROFINET_NB_OUT>")));
        QVERIFY(writeFile(g.daliAccessPath, daliAccess({7})));
        QVERIFY(writeFile(g.dali2AccessPath, "<DALI2_Access><DALI2_SetAccess_Rules>"));
        open();
        QCOMPARE(prompts.errors().size(), 1);
        QCOMPARE(text("E_NB_OUT_PROFINET"), QString("40"));

        // On a click on Enable DALI 2, the count shown before stays.
        QTest::mouseClick(c<QCheckBox>("CB_DALI_En_DALI2"), Qt::LeftButton);
        // Errors add up over the test: one from showing and one from this click. The click still
        // changes the check box, even though the count fails.
        QCOMPARE(prompts.errors().size(), 2);
        QVERIFY(c<QCheckBox>("CB_DALI_En_DALI2")->isChecked());
        QCOMPARE(text("E_NB_OUT_PROFINET"), QString("40"));

        // Lacking the rules element is an error as well; a readable file counts again.
        QVERIFY(writeFile(g.dali2AccessPath, "<DALI2_Access/>"));
        // This click turns DALI 2 off, and the rules are read and reported all the same.
        QTest::mouseClick(c<QCheckBox>("CB_DALI_En_DALI2"), Qt::LeftButton);
        QCOMPARE(prompts.errors().size(), 3);
        QCOMPARE(text("E_NB_OUT_PROFINET"), QString("40"));
        // A missing file is no error, unlike a broken one: the click below adds no message and the
        // count works again.
        QVERIFY(QFile::remove(g.dali2AccessPath));
        QTest::mouseClick(c<QCheckBox>("CB_DALI_En_DALI2"), Qt::LeftButton);
        QCOMPARE(prompts.errors().size(), 3);
        // 8 for the one device plus 8 for DALI 2, which the third click has turned on again.
        QCOMPARE(text("E_NB_OUT_PROFINET"), QString("16")); // one device and DALI-2 on
    }

    // A failed save must not close the window or lose what was typed, so that the user can remove
    // the cause and press OK again.
    void writeFailureKeepsTheWindowOpen()
    {
        // Changed after the dialog was built; the dialog takes the path from the globals when it
        // reads and writes. The folder does not exist, so the file cannot be created.
        g.parGenPath = configFile("missing-folder/ParGen.xml");
        open();
        retype("E_Profinet_Name_Station", "typed");
        QTest::mouseClick(c<QPushButton>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(prompts.errors().size(), 1);
        QVERIFY(!prompts.errors()[0].isEmpty());
        QVERIFY(dlg->isVisible());
        QCOMPARE(text("E_Profinet_Name_Station"), QString("typed"));
        QVERIFY(!QFile::exists(g.parGenPath));

        // Once the cause is gone, the same OK saves.
        QVERIFY(QDir().mkpath(configFile("missing-folder")));
        // Nothing is typed again: the text that is saved is what the window kept through the
        // failure.
        QTest::mouseClick(c<QPushButton>("Btn_OK"), Qt::LeftButton);
        QCOMPARE(dlg->result(), int(QDialog::Accepted));
        QVERIFY(readAll(g.parGenPath).contains("<PROFINET_NAME_STA>typed</PROFINET_NAME_STA>"));
    }

    // When the window is activated with its top edge above the screen, it has to move down so that
    // its title bar can be reached.
    void activationAboveTheScreen()
    {
        open();
        dlg->move(40, -50);
        // Sent directly to the dialog, so the test does not depend on when the window system
        // activates a window.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(dlg.get(), &activate);
        QCOMPARE(dlg->frameGeometry().top(), 0);
        // The correction is vertical only; the left edge stays at 40.
        QCOMPARE(dlg->frameGeometry().left(), 40);
        dlg->move(40, 30);
        QApplication::sendEvent(dlg.get(), &activate);
        // A window whose top is already on the screen must not be moved: 30 stays 30.
        QCOMPARE(dlg->frameGeometry().top(), 30);
    }
};

// Provides main() with a QApplication, which widgets need. The .moc file is included because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestParGenDialog)
#include "tst_pargendialog.moc"
