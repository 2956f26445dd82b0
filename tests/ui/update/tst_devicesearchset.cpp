/*
 * Works the device search window through its own controls and checks what each Set request sends,
 * what the user is asked first and what the table shows afterwards. One test link serves the whole
 * run, while init() restarts the responder, writes ParGen.xml again and builds a new dialog, so
 * that no test inherits a changed device or setting. A typical test opens the search, selects a
 * row by MAC address, puts the coming answers into m_prompts and works an assign dialog inside an
 * inDialog() callback. The outcome is then read from three sides: the prompts shown, the Sets the
 * responder saw, and the row and status texts.
 */
#include "core/comm/ParGen.h"
#include "ui/update/DeviceTable.h"
#include "ui/update/TFAssignAddress.h"
#include "core/discovery/DcpTexts.h"
#include "ui/update/TFAssignName.h"
#include "ui/update/TFDeviceSearch.h"

#include "DcpTestDevices.h"
#include "DeviceSearchSuite.h"
#include "NamedControl.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The Set requests of the search window, through its controls, against the device stand-in on a
// private veth link: the values come from the configuration's ParGen.xml, a question names the device
// before anything is sent, and the row shows what the device holds afterwards.
class TestDeviceSearchSet : public DeviceSearchSuite {
    Q_OBJECT

    QTemporaryDir m_config;

private slots:
    // The link is built once for all tests. A QSKIP raised in initTestCase() makes Qt Test skip
    // every test of the class, so the tests themselves can use m_net without asking whether the
    // set-up worked.
    void initTestCase()
    {
        m_net = std::make_unique<DcpTestLink>();
        QString why;
        if (!m_net->setUp(why))
            QSKIP(qPrintable(QStringLiteral("no test network namespaces here, DCP Set from the window not tested: ") + why));
    }

    // Runs before each test. A Set changes what a device holds, so the responder is started again
    // with the commissioning devices; several tests also compare setsSeen() as a complete list,
    // which works only when it begins empty.
    void init()
    {
        QString why;
        QVERIFY2(m_net->startResponder(DcpTestDevices::commissioning(), why), qPrintable(why));
        // The open configuration: its name of station and its address with a gateway in use.
        ParGenFields f;
        f.nameOfStation = QStringLiteral("dali-gw-9");
        f.ip = {"192", "168", "2", "50"};
        f.gateway = {"192", "168", "2", "1"};
        f.gatewayInUse = true;
        const QString parGenPath = m_config.filePath(QStringLiteral("ParGen.xml"));
        QVERIFY(ParGen::write(parGenPath, f).ok());
        makeDialog(100, parGenPath);
    }

    // Only the dialog goes after a test; the link stays up for the next one.
    void cleanup() { m_boot.reset(); }

    // The windows are destroyed before the link they search on. When the set-up was skipped there
    // may be no dialog yet, and reset() on an empty pointer does nothing.
    void cleanupTestCase()
    {
        m_boot.reset();
        m_net.reset();
    }

    // A new user's commissioning: search, give the fresh gateway the configuration's name and address,
    // see its row change, and take it into the update dialog.
    void commissionTheFreshGatewayAndUseIt()
    {
        // The update dialog is shown as well, because this test enters through its Search button
        // and ends by reading its address fields. The other tests use openSearch().
        m_boot->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_boot.get()));
        const QString fresh = QLatin1String(DcpTestDevices::FreshMac);
        bool done = false;
        // The steps are queued before the Search button is clicked, because that click comes back
        // only once the search window is closed. They run from the event loop in between. A failed
        // check inside the lambda leaves just the lambda, so "done" stays false and the check
        // after the click ends the test.
        QTimer::singleShot(0, this, [&] {
            // A failed comparison leaves the lambda: the window is closed all the same.
            const auto closeSearch = qScopeGuard([&] {
                if (search()->isVisible())
                    search()->reject();
            });
            // Btn_Find is disabled while an exchange runs, so enabled together with at least one
            // row means that the search has finished and found something. After 5 seconds without
            // that, or without the fresh device, the window is rejected so that the click outside
            // can return.
            if (!QTest::qWaitFor([&] { return button("Btn_Find")->isEnabled() && table()->rowCount() > 0; }, 5000)
                || !select(fresh))
                return search()->reject();
            // Not set: the update could not reach it.
            QCOMPARE(cell(rowOf(fresh), DeviceTable::AddressStateColumn), QStringLiteral("not set"));
            QVERIFY(!button("Btn_Use")->isEnabled());

            // The answer has to be in place before OK is clicked, since the question is asked
            // during that click. It is set again before the address question.
            m_prompts.answers = {Prompts::Answer::Yes};
            TFAssignName *nameDialog = search()->assignNameDialog();
            QVERIFY(inDialog(nameDialog, "Btn_Assign_Name", [&] {
                QCOMPARE(nameDialog->windowTitle(), QStringLiteral("Assign Name of Station"));
                QCOMPARE(namedControl<QLineEdit>(nameDialog, "E_Assign_Name")->text(), QStringLiteral("dali-gw-9"));
                QVERIFY(namedControl<QCheckBox>(nameDialog, "CB_Assign_Permanent")->isChecked());
                QCOMPARE(namedControl<QLabel>(nameDialog, "L_Assign_Device")->text(), fresh + "   without a name of station");
                click(nameDialog, "Btn_Assign_OK");
            }));
            // One prompt in all: the confirmation. An error or a second question would make the
            // size differ.
            QCOMPARE(m_prompts.shown.size(), 1);
            QCOMPARE(m_prompts.shown[0].kind, QStringLiteral("confirm"));
            QCOMPARE(m_prompts.shown[0].text,
                     "Assign the name of station \"dali-gw-9\" to the device " + fresh + " (without a name of station)?");
            // The 1 stands for the ticked Permanent box; the temporary assignment in the next test
            // is seen with a 0 in this place.
            QCOMPARE(m_net->setsSeen(), QStringList {fresh + " name 1 dali-gw-9"});
            // The row is looked up after the name was taken and the same index is used again after
            // the address Set. The checks below therefore also require that the second Set leaves
            // the device in its row.
            const int row = rowOf(fresh);
            QCOMPARE(cell(row, DeviceTable::NameColumn), QStringLiteral("dali-gw-9"));
            // The device must still be the current row, because the address dialog that follows is
            // opened without selecting it again.
            QCOMPARE(table()->currentRow(), row);
            QCOMPARE(status(), QStringLiteral("The device took the new setting."));

            m_prompts.answers = {Prompts::Answer::Yes};
            TFAssignAddress *addressDialog = search()->assignAddressDialog();
            QVERIFY(inDialog(addressDialog, "Btn_Assign_Address", [&] {
                QCOMPARE(octets(addressDialog, "E_Assign_IP"), (QStringList {"192", "168", "2", "50"}));
                QCOMPARE(octets(addressDialog, "E_Assign_SM"), (QStringList {"255", "255", "255", "0"}));
                QCOMPARE(octets(addressDialog, "E_Assign_GAT"), (QStringList {"192", "168", "2", "1"}));
                QVERIFY(namedControl<QCheckBox>(addressDialog, "CB_Assign_Gateway")->isChecked());
                // The label now names the device by its new name, so the dialog reads the updated
                // row and not the state found by the search.
                QCOMPARE(namedControl<QLabel>(addressDialog, "L_Assign_Device")->text(), fresh + "   \"dali-gw-9\"");
                click(addressDialog, "Btn_Assign_OK");
            }));
            QCOMPARE(m_prompts.shown.last().text,
                     "Assign the IP address 192.168.2.50, subnet mask 255.255.255.0 and default gateway 192.168.2.1 "
                     "to the device " + fresh + " (\"dali-gw-9\")?");
            // last() is used because the list still holds the name Set from before.
            QCOMPARE(m_net->setsSeen().last(), fresh + " ip 1 192.168.2.50 255.255.255.0 192.168.2.1");
            QCOMPARE(cell(row, DeviceTable::IpColumn), QStringLiteral("192.168.2.50"));
            QCOMPARE(cell(row, DeviceTable::AddressStateColumn), QStringLiteral("set"));
            QVERIFY(button("Btn_Use")->isEnabled());
            // Use closes the search window and hands the address over, which lets the outer click
            // return. The scope guard then finds the window hidden and does nothing.
            QTest::mouseClick(button("Btn_Use"), Qt::LeftButton);
            done = true;
        });
        QTest::mouseClick(namedControl<QPushButton>(m_boot.get(), "Btn_Search"), Qt::LeftButton);
        // Catches each early way out of the lambda, including a search that found no device.
        QVERIFY(done);
        QStringList fields;
        for (const char *n : {"E_IP1", "E_IP2", "E_IP3", "E_IP4"})
            fields << namedControl<QLineEdit>(m_boot.get(), n)->text();
        // The address reached the update dialog split into its four fields, the same octets the
        // device was given.
        QCOMPARE(fields, (QStringList {"192", "168", "2", "50"}));
        QCOMPARE(m_prompts.errors(), QStringList {});
    }

    // Temporary, for a device that is not ours: both said in the question; the gateway not in use is sent
    // as none; edited octets are what is sent.
    void temporaryAddressForAnotherVendor()
    {
        QVERIFY(openSearch());
        const QString plc = QLatin1String(DcpTestDevices::ControllerMac);
        QVERIFY(select(plc));
        m_prompts.answers = {Prompts::Answer::Yes};
        TFAssignAddress *dialog = search()->assignAddressDialog();
        QVERIFY(inDialog(dialog, "Btn_Assign_Address", [&] {
            namedControl<QCheckBox>(dialog, "CB_Assign_Permanent")->setChecked(false);
            namedControl<QCheckBox>(dialog, "CB_Assign_Gateway")->setChecked(false);
            QLineEdit *ip4 = namedControl<QLineEdit>(dialog, "E_Assign_IP4");
            // The octet is selected first so that the typed 77 replaces the offered 50 instead of
            // joining it.
            ip4->setFocus();
            ip4->selectAll();
            QTest::keyClicks(ip4, "77");
            QTest::keyClick(ip4, Qt::Key_Return); // Enter is OK
        }));
        QCOMPARE(m_prompts.shown.last().text,
                 "Assign the IP address 192.168.2.77, subnet mask 255.255.255.0 and default gateway none to the device "
                     + plc + " (\"plc-1\")? The device keeps it only until it restarts.\n\n"
                             "This device is not a GX30517 gateway.");
        // The 0 after "ip" is the unticked Permanent box, and the gateway the question calls
        // "none" goes out as 0.0.0.0. The mask was not touched and is sent as offered.
        QCOMPARE(m_net->setsSeen(), QStringList {plc + " ip 0 192.168.2.77 255.255.255.0 0.0.0.0"});
        QCOMPARE(cell(rowOf(plc), DeviceTable::IpColumn), QStringLiteral("192.168.2.77"));
    }

    // A name or an address that other listed devices already hold is said in the question, with their
    // MAC addresses; the question answered No sends nothing.
    void aValueAnotherDeviceHoldsIsSaid()
    {
        // No answer is put into m_prompts here, so both questions count as answered No.
        QVERIFY(openSearch());
        const QString fresh = QLatin1String(DcpTestDevices::FreshMac);
        QVERIFY(select(fresh));
        TFAssignName *nameDialog = search()->assignNameDialog();
        QVERIFY(inDialog(nameDialog, "Btn_Assign_Name", [&] {
            namedControl<QLineEdit>(nameDialog, "E_Assign_Name")->setText(QStringLiteral("dali-gw-1"));
            click(nameDialog, "Btn_Assign_OK");
            // After a No the dialog stays open with its input, so Escape is needed to close it and
            // let inDialog() return.
            QTest::keyClick(nameDialog, Qt::Key_Escape);
        }));
        QCOMPARE(m_prompts.shown.last().text,
                 "Assign the name of station \"dali-gw-1\" to the device " + fresh + " (without a name of station)?\n\n"
                     + m_globals.str(DcpTexts::NameHeldByAnother).arg(QLatin1String(DcpTestDevices::Gateway1Mac)));

        TFAssignAddress *addressDialog = search()->assignAddressDialog();
        QVERIFY(inDialog(addressDialog, "Btn_Assign_Address", [&] {
            QLineEdit *ip4 = namedControl<QLineEdit>(addressDialog, "E_Assign_IP4");
            ip4->setFocus();
            ip4->selectAll();
            QTest::keyClicks(ip4, "205");
            click(addressDialog, "Btn_Assign_OK");
            QTest::keyClick(addressDialog, Qt::Key_Escape);
        }));
        QVERIFY(m_prompts.shown.last().text.endsWith(
            "\n\n" + m_globals.str(DcpTexts::AddressHeldByAnother)
                           .arg(QLatin1String(DcpTestDevices::Gateway1Mac) + ", " + QLatin1String(DcpTestDevices::ConflictMac))));
        // Neither of the two questions may have led to a Set.
        QVERIFY(m_net->setsSeen().isEmpty());
    }

    // A name the rule refuses and a question answered No send nothing, and the dialog keeps what was typed.
    void nothingIsSentUntilTheRulesPassAndTheUserSaysYes()
    {
        QVERIFY(openSearch());
        QVERIFY(select(QLatin1String(DcpTestDevices::Gateway1Mac)));
        TFAssignName *dialog = search()->assignNameDialog();
        QVERIFY(inDialog(dialog, "Btn_Assign_Name", [&] {
            QLineEdit *name = namedControl<QLineEdit>(dialog, "E_Assign_Name");
            // The name splits at the dot into "hall" and "2-"; the second part ends with a hyphen,
            // which the rule refuses. In "hall-2" below the hyphen stands inside the part and
            // passes.
            name->setText(QStringLiteral("hall.2-"));
            click(dialog, "Btn_Assign_OK");
            QVERIFY(dialog->isVisible());
            // The refusal comes as an error before any question, and the dialog stays open for a
            // correction.
            QCOMPARE(m_prompts.errors(),
                     QStringList {"The Name of Station cannot be assigned:\nA part between dots begins or ends with a hyphen."});
            name->setText(QStringLiteral("hall-2"));
            click(dialog, "Btn_Assign_OK"); // the question is answered No
            QVERIFY(dialog->isVisible());
            QCOMPARE(name->text(), QStringLiteral("hall-2"));
            QTest::keyClick(dialog, Qt::Key_Escape);
            QVERIFY(!dialog->isVisible());
        }));
        // One error and one confirmation, in this order: the question is asked only for a name
        // that passed the rules.
        QCOMPARE(m_prompts.shown.size(), 2);
        QCOMPARE(m_prompts.shown[1].kind, QStringLiteral("confirm"));
        QVERIFY(m_net->setsSeen().isEmpty());
        QCOMPARE(cell(rowOf(QLatin1String(DcpTestDevices::Gateway1Mac)), DeviceTable::NameColumn), QStringLiteral("dali-gw-1"));
        // The status line tells how an exchange went. None took place, so it has to be empty.
        QVERIFY(status().isEmpty());
    }

    // Tab runs through the octets as they are read, the gateway's check box before its octets, then
    // Permanent, OK and Cancel; a "." moves on to the next octet.
    void keysOfTheAddressDialog()
    {
        QVERIFY(openSearch());
        QVERIFY(select(QLatin1String(DcpTestDevices::Gateway1Mac)));
        TFAssignAddress *dialog = search()->assignAddressDialog();
        QStringList order;
        // The callback records the focus order first and then tries the dot key in the address
        // fields. The recorded order is compared after the dialog is done with.
        QVERIFY(inDialog(dialog, "Btn_Assign_Address", [&] {
            // The dialog's own focus, also while the offscreen platform has not yet activated it.
            for (int i = 0; i < 17; ++i) {
                order << dialog->focusWidget()->objectName();
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
            }
            QLineEdit *ip1 = namedControl<QLineEdit>(dialog, "E_Assign_IP1");
            // The loop sends 17 Tabs for 16 controls. The last recorded name is the first field
            // again, and the last Tab has already moved on to the second, so the focus is put back
            // here.
            ip1->setFocus();
            ip1->selectAll();
            for (const char *key : {"10.", "1.", "2.", "3"})
                QTest::keyClicks(dialog->focusWidget(), key);
            QCOMPARE(dialog->focusWidget(), namedControl<QLineEdit>(dialog, "E_Assign_IP4"));
            QCOMPARE(octets(dialog, "E_Assign_IP"), (QStringList {"10", "1", "2", "3"}));
        }));
        QCOMPARE(order, (QStringList {"E_Assign_IP1", "E_Assign_IP2", "E_Assign_IP3", "E_Assign_IP4", "E_Assign_SM1",
                                      "E_Assign_SM2", "E_Assign_SM3", "E_Assign_SM4", "CB_Assign_Gateway", "E_Assign_GAT1",
                                      "E_Assign_GAT2", "E_Assign_GAT3", "E_Assign_GAT4", "CB_Assign_Permanent",
                                      "Btn_Assign_OK", "Btn_Assign_Cancel", "E_Assign_IP1"}));
        QVERIFY(m_net->setsSeen().isEmpty());
    }

    // Works through the range rules in one dialog. Each OK reports one fault and leaves the dialog
    // open, so the next field can be spoilt without opening it again.
    void addressRulesOfTheCommunicationSettings()
    {
        QVERIFY(openSearch());
        QVERIFY(select(QLatin1String(DcpTestDevices::Gateway1Mac)));
        TFAssignAddress *dialog = search()->assignAddressDialog();
        QVERIFY(inDialog(dialog, "Btn_Assign_Address", [&] {
            // 256 is one above the highest octet. It is put back to 255 before the gateway is
            // spoilt, so that the second error can come only from the gateway.
            namedControl<QLineEdit>(dialog, "E_Assign_SM2")->setText(QStringLiteral("256"));
            click(dialog, "Btn_Assign_OK");
            namedControl<QLineEdit>(dialog, "E_Assign_SM2")->setText(QStringLiteral("255"));
            namedControl<QLineEdit>(dialog, "E_Assign_GAT3")->setText(QStringLiteral("x"));
            click(dialog, "Btn_Assign_OK");
            // Not in use, the gateway is not judged.
            namedControl<QCheckBox>(dialog, "CB_Assign_Gateway")->setChecked(false);
            // The third gateway octet still holds "x", yet this OK passes the rules and reaches
            // the question. That is answered No, which leaves the dialog open for Cancel.
            click(dialog, "Btn_Assign_OK");
            click(dialog, "Btn_Assign_Cancel");
        }));
        // Exactly two errors for three clicks on OK; the message carries the number of the octet
        // at fault, 2 and 3 here.
        QCOMPARE(m_prompts.errors(), (QStringList {"Error PROFINET!! SUBNET Mask 2 must be between 0 and 255",
                                                   "Error PROFINET!! GATEWAY IP 3 must be between 0 and 255"}));
        QCOMPARE(m_prompts.shown.last().kind, QStringLiteral("confirm"));
        QVERIFY(m_net->setsSeen().isEmpty());
    }

    // What the device answered, in the window: each block error its own message, silence its own.
    void whatTheDeviceReported_data() { DcpTestDevices::refusalRows(); }

    // Runs once for each row of refusalRows(): "mac" picks the device that answers in the wanted
    // way and "text" is the number of its message in the string table.
    void whatTheDeviceReported()
    {
        QFETCH(QString, mac);
        QFETCH(int, text);
        // A short timeout keeps the row with the silent device quick.
        search()->setSetTimeout(200);
        QVERIFY(openSearch());
        QVERIFY(select(mac));
        // Kept to show later that a refused Set leaves the listed name as it was.
        const QString before = cell(rowOf(mac), DeviceTable::NameColumn);
        m_prompts.answers = {Prompts::Answer::Yes};
        QVERIFY(inDialog(search()->assignNameDialog(), "Btn_Assign_Name",
                         [&] { click(search()->assignNameDialog(), "Btn_Assign_OK"); }));
        QCOMPARE(m_prompts.errors(), QStringList {m_globals.str(text)});
        QCOMPARE(status(), m_globals.str(text));
        // The request did go out once: the failure is the device's answer, not a Set held back,
        // and it is not repeated.
        QCOMPARE(m_net->setsSeen().size(), 1);
        QCOMPARE(cell(rowOf(mac), DeviceTable::NameColumn), before);
        // A failed exchange must also end cleanly for the user: no busy cursor left behind and the
        // buttons usable again.
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(button("Btn_Find")->isEnabled());
    }

    // While a device is asked, the status line does not still tell how the exchange before went.
    void theStatusIsOfTheExchangeUnderWay()
    {
        // Long enough for the 20 ms sampling timer to fire while the silent device is waited for.
        search()->setSetTimeout(300);
        QVERIFY(openSearch());
        QVERIFY(select(QLatin1String(DcpTestDevices::Gateway1Mac)));
        m_prompts.answers = {Prompts::Answer::Yes};
        QVERIFY(inDialog(search()->assignNameDialog(), "Btn_Assign_Name",
                         [&] { click(search()->assignNameDialog(), "Btn_Assign_OK"); }));
        // The first Set succeeds on purpose: it leaves the text that must be gone during the
        // second.
        QCOMPARE(status(), QStringLiteral("The device took the new setting."));

        QVERIFY(select(QLatin1String(DcpTestDevices::SilentSetMac)));
        m_prompts.answers = {Prompts::Answer::Yes};
        QStringList whileAsking;
        QTimer sample;
        connect(&sample, &QTimer::timeout, this, [&] {
            // A disabled Btn_Find marks the exchange as under way, so texts from before and after
            // it are not collected.
            if (!button("Btn_Find")->isEnabled())
                whileAsking << status();
        });
        sample.start(20);
        QVERIFY(inDialog(search()->assignNameDialog(), "Btn_Assign_Name",
                         [&] { click(search()->assignNameDialog(), "Btn_Assign_OK"); }));
        sample.stop();
        // Without a single sample the next check would pass without having looked at anything.
        QVERIFY(!whileAsking.isEmpty());
        QCOMPARE(whileAsking.filter(QStringLiteral("took")), QStringList());
        QCOMPARE(status(), QStringLiteral("The device did not answer."));
    }

    // Esc, the close box and Close while a Set waits for its answer leave the window open: the user
    // learns how the Set went, and the update dialog cannot open the window again meanwhile.
    void aSetUnderWayKeepsTheWindow()
    {
        search()->setSetTimeout(300);
        QVERIFY(openSearch());
        QVERIFY(select(QLatin1String(DcpTestDevices::SilentSetMac)));
        m_prompts.answers = {Prompts::Answer::Yes};
        bool tried = false;
        bool closeWasOff = false;
        QTimer attempt;
        connect(&attempt, &QTimer::timeout, this, [&] {
            // The timer also fires before the Set starts and again after the attempt. Only the
            // first tick with Btn_Find disabled tries to close the window.
            if (tried || button("Btn_Find")->isEnabled())
                return; // not yet under way
            tried = true;
            // Noted here and checked after the exchange, since the button is enabled again by
            // then.
            closeWasOff = !button("Btn_Close")->isEnabled();
            QTest::keyClick(search(), Qt::Key_Escape);
            search()->close();
        });
        attempt.start(20);
        QVERIFY(inDialog(search()->assignNameDialog(), "Btn_Assign_Name",
                         [&] { click(search()->assignNameDialog(), "Btn_Assign_OK"); }));
        attempt.stop();
        QVERIFY(tried);
        QVERIFY(closeWasOff);
        QVERIFY(search()->isVisible());
        QCOMPARE(status(), QStringLiteral("The device did not answer."));
        QVERIFY(button("Btn_Close")->isEnabled());
        // With the exchange over, the same button closes the window: the refusal lasts only as
        // long as the Set.
        QTest::mouseClick(button("Btn_Close"), Qt::LeftButton);
        QVERIFY(!search()->isVisible());
    }

    // Clicks Reset twice, first with no answer given, which counts as No and must send nothing,
    // then with a Yes. The question names the device by MAC address and by its quoted name.
    void factoryResetAsksFirst()
    {
        QVERIFY(openSearch());
        const QString gw = QLatin1String(DcpTestDevices::Gateway1Mac);
        QVERIFY(select(gw));
        QTest::mouseClick(button("Btn_Reset"), Qt::LeftButton);
        QCOMPARE(m_prompts.shown.size(), 1);
        QCOMPARE(m_prompts.shown[0].text, m_globals.str(873).arg(gw, "\"dali-gw-1\""));
        QVERIFY(m_net->setsSeen().isEmpty());

        m_prompts.answers = {Prompts::Answer::Yes};
        QTest::mouseClick(button("Btn_Reset"), Qt::LeftButton);
        QCOMPARE(m_net->setsSeen(), QStringList {gw + " reset 4"});
        const int row = rowOf(gw);
        QCOMPARE(cell(row, DeviceTable::NameColumn), QString());
        QCOMPARE(cell(row, DeviceTable::IpColumn), QStringLiteral("0.0.0.0"));
        QCOMPARE(cell(row, DeviceTable::AddressStateColumn), QStringLiteral("not set"));
        QCOMPARE(status(), QStringLiteral("The device is reset to its factory settings."));
        QVERIFY(!button("Btn_Use")->isEnabled());
    }

    // Use hands over only an address that leads to this device.
    void useOnlyForAnAddressThatIsSetAndClear()
    {
        QVERIFY(openSearch());
        // A set address is not enough: the conflicting device has one and is still refused, while
        // an address from DHCP is accepted. Assigning a name stays possible in each of these
        // states.
        const struct {
            QString mac;
            QString state;
            bool use;
        } rows[] = {
            {QLatin1String(DcpTestDevices::FreshMac), "not set", false},
            {QLatin1String(DcpTestDevices::ConflictMac), "set, address conflict", false},
            {QStringLiteral("00:1b:1e:30:51:07"), "set by DHCP", true},
            {QLatin1String(DcpTestDevices::Gateway1Mac), "set", true},
        };
        for (const auto &r : rows) {
            QVERIFY(select(r.mac));
            QCOMPARE(cell(rowOf(r.mac), DeviceTable::AddressStateColumn), r.state);
            QCOMPARE(button("Btn_Use")->isEnabled(), r.use);
            QVERIFY(button("Btn_Assign_Name")->isEnabled());
        }
        QVERIFY(select(QLatin1String(DcpTestDevices::ConflictMac)));
        QTest::keyClick(table(), Qt::Key_Return);
        QVERIFY(search()->isVisible()); // Enter does not use it either
    }

    // The limit is set before the search starts. Of the answering devices only four may be listed,
    // and the status line has to say that there were more.
    void theListSaysWhenItIsFull()
    {
        search()->setDeviceLimit(4);
        QVERIFY(openSearch());
        QCOMPARE(table()->rowCount(), 4);
        QCOMPARE(status(), QStringLiteral("More devices answered than the list holds: only the first 4 are shown."));
    }

    // A configuration file that cannot be read is said so; the dialog starts from its defaults.
    void anUnreadableConfiguration()
    {
        // Cuts the file off after the dialog was built and before the search opens. The damage
        // stays within this test, because init() writes the file anew.
        QFile file(m_globals.parGenPath);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("<Par_Gen><PROFINET_IP1>");
        file.close();
        QVERIFY(openSearch());
        QVERIFY(select(QLatin1String(DcpTestDevices::Gateway1Mac)));
        TFAssignName *dialog = search()->assignNameDialog();
        QVERIFY(inDialog(dialog, "Btn_Assign_Name", [&] {
            // The error may appear a little after the dialog itself, so it is waited for before
            // the field is read. The name is then the default devicename1 and not the dali-gw-9
            // that init() had written.
            QVERIFY(QTest::qWaitFor([&] { return !m_prompts.errors().isEmpty(); }, 2000));
            QCOMPARE(namedControl<QLineEdit>(dialog, "E_Assign_Name")->text(), QStringLiteral("devicename1"));
            click(dialog, "Btn_Assign_Cancel");
        }));
        // Told once: neither opening the dialog nor cancelling it adds a second message.
        QCOMPARE(m_prompts.errors().size(), 1);
        QVERIFY(m_net->setsSeen().isEmpty());
    }
};

// The include below brings in the meta-object code of a Q_OBJECT class defined in a .cpp file;
// without it the test does not link.
QTEST_MAIN(TestDeviceSearchSet)
#include "tst_devicesearchset.moc"
