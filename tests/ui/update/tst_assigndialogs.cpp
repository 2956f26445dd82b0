// The assign dialogs of the device search show which device they are for: a long name of station or a
// long text of a language is cut with "…" and shown whole as the hint.
#include "core/shell/Globals.h"
#include "ui/update/TFAssignAddress.h"
#include "ui/update/TFAssignName.h"
#include "NamedControl.h"
#include "ScriptedPrompts.h"

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

// Both dialogs must cut by the width available, not by a fixed number of characters, so the tests
// measure the shown text against the control.
class TestAssignDialogs : public QObject {
    Q_OBJECT
private slots:
    void theDeviceLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        QTest::newRow("a short name") << "hall-gw-1" << false;
        // Together with the MAC address and the quotes this is wider than the line, so it has to
        // be cut.
        QTest::newRow("a long name") << "a-very-long-name-of-station-for-the-lights-of-hall-3-east-wing" << true;
    }

    void theDeviceLine()
    {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        QTemporaryDir dir;
        Globals g;
        g.strings.Build_English_Table();
        g.parGenPath = dir.filePath("ParGen.xml");
        ScriptedPrompts prompts;
        Dcp::Device device;
        device.mac = {0x00, 0x1b, 0x1e, 0x30, 0x51, 0x00};
        device.nameOfStation = name;
        // The expected full line: MAC address, three blanks, then the name in quotes.
        const QString whole = "00:1b:1e:30:51:00   \"" + name + "\"";
        TFAssignName nameDialog(g, prompts);
        TFAssignAddress addressDialog(g, prompts);
        // The element type is spelled out because the two pointers have different types and share
        // only the base class.
        for (DcpSetDialog *dialog : std::initializer_list<DcpSetDialog *>{&nameDialog, &addressDialog}) {
            dialog->setDevice(device);
            dialog->show();
            // Waits for the window to be on screen, so that the widths below come from a laid-out
            // dialog.
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            auto *line = namedControl<QLabel>(dialog, "L_Assign_Device");
            // U+2026 is the single ellipsis character, not three dots.
            QCOMPARE(line->text().endsWith(QChar(0x2026)), cut);
            QCOMPARE(line->text() == whole, !cut);
            QCOMPARE(line->toolTip().isEmpty(), !cut);
            if (cut) {
                // Without the ellipsis the rest must be an unchanged beginning of the full line,
                // so nothing is dropped from the middle.
                QVERIFY(whole.startsWith(line->text().chopped(1)));
                QCOMPARE(line->toolTip(), whole);
            }
            // The ellipsis counts towards the width too.
            QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <= line->width());
            QVERIFY(line->geometry().right() < dialog->width());
            dialog->hide();
        }
    }

    // Only texts 530 and 532 are replaced. Text 531 keeps its short English wording and must
    // appear uncut, which shows that fitting texts are left alone.
    void longTextsOfALanguage()
    {
        QTemporaryDir dir;
        Globals g;
        g.strings.Build_English_Table();
        g.strings.applyLanguageText(u"STR530 = Die IP-Adresse, die das Gerät nach dem Zuweisen dauerhaft verwendet\n"
                                    u"STR532 = Ein Standard-Gateway verwenden, über das das Gerät andere Netze erreicht\n");
        g.parGenPath = dir.filePath("ParGen.xml");
        ScriptedPrompts prompts;
        TFAssignAddress dialog(g, prompts);
        dialog.show();
        auto *ip = namedControl<QLabel>(&dialog, "L_Assign_IP_Address");
        QVERIFY(ip->text().endsWith(QChar(0x2026)));
        QCOMPARE(ip->toolTip(), g.str(530));
        auto *gateway = namedControl<QCheckBox>(&dialog, "CB_Assign_Gateway");
        QVERIFY(gateway->text().endsWith(QChar(0x2026)));
        // The size hint of a check box includes the box beside the text, so measuring the text
        // alone would not be enough.
        QVERIFY(gateway->sizeHint().width() <= DcpSetDialog::Width - 24);
        QCOMPARE(namedControl<QLabel>(&dialog, "L_Assign_Subnet_Mask")->text(), g.str(531));
    }
};

QTEST_MAIN(TestAssignDialogs)
#include "tst_assigndialogs.moc"
