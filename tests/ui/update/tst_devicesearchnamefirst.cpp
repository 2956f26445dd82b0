/*
 * Tests how the search window gives a device its name and address, and when it hands an address
 * over, against a responder that records each setting it receives. A case writes a configuration,
 * opens the search on it, selects a device by its MAC address, queues the answers to the coming
 * questions and clicks. It then compares three things: the prompts shown, the settings the
 * responder saw, and the row in the table. The responder is started anew for each case, since the
 * settings change the devices and the records are compared as a whole.
 */
#include "core/comm/ParGen.h"
#include "core/discovery/DcpTexts.h"
#include "ui/update/DeviceTable.h"
#include "ui/update/TFAssignAddress.h"
#include "ui/update/TFAssignName.h"
#include "ui/update/TFDeviceSearch.h"

#include "AddressCases.h"
#include "DcpTestDevices.h"
#include "DeviceSearchSuite.h"

#include <QCheckBox>
#include <QTemporaryDir>

// A device may keep an address set before its name unused until it has a name: the search window
// names and addresses a device in one step, name first, tells an address without a name from one in
// use, and hands over only one in use. Against the device stand-in on a private veth link.
class TestDeviceSearchNameFirst : public DeviceSearchSuite {
    Q_OBJECT

    QTemporaryDir m_config;

    // Writes the fields to a file and builds the dialog on it. The file must be complete before
    // the dialog is made, so changed fields need a new call, which replaces the dialog.
    void configure(const ParGenFields &f)
    {
        const QString parGenPath = m_config.filePath(QStringLiteral("ParGen.xml"));
        QVERIFY(ParGen::write(parGenPath, f).ok());
        makeDialog(100, parGenPath);
    }
    // The values the window is expected to offer and send. No mask is set here; the question in
    // nameThenAddressInOneStep expects 255.255.255.0.
    static ParGenFields configuration()
    {
        ParGenFields f;
        f.nameOfStation = QStringLiteral("dali-gw-9");
        f.ip = {"192", "168", "2", "50"};
        f.gateway = {"192", "168", "2", "1"};
        f.gatewayInUse = true;
        return f;
    }
    // The tooltip of Btn_Use tells why it is disabled, or what it does once it is enabled.
    QString useHint() const { return button("Btn_Use")->toolTip(); }

private slots:
    void initTestCase()
    {
        m_net = std::make_unique<DcpTestLink>();
        QString why;
        // A skip here leaves out the whole suite, which is right because the cases all need
        // devices that answer.
        if (!m_net->setUp(why))
            QSKIP(qPrintable(QStringLiteral("no test network namespaces here, name-then-address not tested: ") + why));
    }

    void init()
    {
        QString why;
        // Started for each case so that the devices are back in their first state, without the
        // names and addresses given by the case before.
        QVERIFY2(m_net->startResponder(DcpTestDevices::commissioning(), why), qPrintable(why));
        configure(configuration());
    }

    void cleanup() { m_boot.reset(); }

    void cleanupTestCase()
    {
        m_boot.reset();
        m_net.reset();
    }

    // One question, then the name and the address in that order; the device uses the address at once.
    void nameThenAddressInOneStep()
    {
        QVERIFY(openSearch());
        const QString fresh = QLatin1String(DcpTestDevices::FreshMac);
        // Selected by MAC address, because this device has no name yet and its name and address
        // change during the case.
        QVERIFY(select(fresh));
        QVERIFY(!button("Btn_Use")->isEnabled());
        QCOMPARE(useHint(), m_globals.str(DcpTexts::UseNeedsAddress));
        // One answer for one question. Once it is used up, a further question counts as answered
        // No, which the end of this case relies on.
        m_prompts.answers = {Prompts::Answer::Yes};
        QTest::mouseClick(button("Btn_Assign_Both"), Qt::LeftButton);
        QCOMPARE(m_prompts.shown.size(), 1);
        QCOMPARE(m_prompts.shown[0].kind, QStringLiteral("confirm"));
        QCOMPARE(m_prompts.shown[0].text,
                 "Assign the name of station \"dali-gw-9\", then the IP address 192.168.2.50, subnet mask 255.255.255.0 "
                 "and default gateway 192.168.2.1 to the device " + fresh + " (without a name of station)?");
        // The order of the entries is the point: with the address first, the device would hold it
        // unused until the name arrived.
        QCOMPARE(m_net->setsSeen(), (QStringList {fresh + " name 1 dali-gw-9",
                                                  fresh + " ip 1 192.168.2.50 255.255.255.0 192.168.2.1"}));
        QCOMPARE(m_net->activeSeen(), QStringList {"ACTIVE " + fresh + " 192.168.2.50"});
        // The row is looked up again, as the list may be in another order after the change; the
        // selection must have followed the device.
        const int row = rowOf(fresh);
        QCOMPARE(table()->currentRow(), row);
        QCOMPARE(cell(row, DeviceTable::NameColumn), QStringLiteral("dali-gw-9"));
        QCOMPARE(cell(row, DeviceTable::IpColumn), QStringLiteral("192.168.2.50"));
        QCOMPARE(cell(row, DeviceTable::AddressStateColumn), QStringLiteral("set"));
        QCOMPARE(status(), QStringLiteral("The device took the new setting."));
        QVERIFY(button("Btn_Use")->isEnabled());
        QCOMPARE(useHint(), m_globals.str(DcpTexts::UseHint));
        QCOMPARE(m_prompts.errors(), QStringList {});

        // Answered No: nothing is sent.
        QTest::mouseClick(button("Btn_Assign_Both"), Qt::LeftButton);
        // Still the two settings from the first click, so the second one sent nothing.
        QCOMPARE(m_net->setsSeen().size(), 2);
    }

    // The address alone, on a device without a name: taken, shown as not active, not offered to the
    // update; the name then brings it up.
    void anAddressBeforeTheNameIsNotActive()
    {
        QVERIFY(openSearch());
        const QString fresh = QLatin1String(DcpTestDevices::FreshMac);
        QVERIFY(select(fresh));
        m_prompts.answers = {Prompts::Answer::Yes};
        TFAssignAddress *dialog = search()->assignAddressDialog();
        QVERIFY(inDialog(dialog, "Btn_Assign_Address", [&] { click(dialog, "Btn_Assign_OK"); }));
        const int row = rowOf(fresh);
        QCOMPARE(cell(row, DeviceTable::IpColumn), QStringLiteral("192.168.2.50"));
        QCOMPARE(cell(row, DeviceTable::AddressStateColumn), QStringLiteral("set, inactive (no name)"));
        QVERIFY(m_net->activeSeen().isEmpty());
        QVERIFY(!button("Btn_Use")->isEnabled());
        QCOMPARE(useHint(), m_globals.str(DcpTexts::UseNeedsName));
        // A click on the disabled button must do nothing, so the window stays open and the unused
        // address is not handed over.
        QTest::mouseClick(button("Btn_Use"), Qt::LeftButton);
        QVERIFY(search()->isVisible());

        // The first Yes has been used by the address question, so the name needs its own.
        m_prompts.answers = {Prompts::Answer::Yes};
        QVERIFY(inDialog(search()->assignNameDialog(), "Btn_Assign_Name",
                         [&] { click(search()->assignNameDialog(), "Btn_Assign_OK"); }));
        // The address is not sent a second time; the name alone makes the device use the one it
        // already holds.
        QCOMPARE(m_net->activeSeen(), QStringList {"ACTIVE " + fresh + " 192.168.2.50"});
        QCOMPARE(cell(rowOf(fresh), DeviceTable::AddressStateColumn), QStringLiteral("set"));
        QVERIFY(button("Btn_Use")->isEnabled());
    }

    // A name the device refuses itself: the address is not sent, the refusal says the device refused it.
    void noAddressAfterARefusedName()
    {
        QVERIFY(openSearch());
        const QString refusing = DcpTestDevices::refusingMac(3);
        QVERIFY(select(refusing));
        m_prompts.answers = {Prompts::Answer::Yes};
        QTest::mouseClick(button("Btn_Assign_Both"), Qt::LeftButton);
        // The name was sent and refused. The address does not follow, or there would be a second
        // entry.
        QCOMPARE(m_net->setsSeen(), QStringList {refusing + " name 1 dali-gw-9"});
        QCOMPARE(m_prompts.errors(), QStringList {m_globals.str(876)});
        QVERIFY2(m_globals.str(876).contains(QStringLiteral("refused the value itself")), qPrintable(m_globals.str(876)));
        QCOMPARE(status(), m_globals.str(876));
    }

    // The configuration's values are judged as in the single dialogs; a refused one sends nothing.
    void theConfigurationIsJudgedFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("firstOctet");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << "Hall_1" << "192"
                              << "The Name of Station cannot be assigned:\n" + StringTable::englishText(556);
        // 300 cannot be an octet at all, so it is refused with a message of its own, before any
        // address rule is applied.
        QTest::newRow("octet") << "dali-gw-9" << "300" << StringTable::englishText(540);
        QTest::newRow("address rule") << "dali-gw-9" << "127"
                                      << StringTable::englishText(573) + "\n" + StringTable::englishText(565);
    }

    void theConfigurationIsJudgedFirst()
    {
        QFETCH(QString, name);
        QFETCH(QString, firstOctet);
        QFETCH(QString, message);
        ParGenFields f = configuration();
        f.nameOfStation = name;
        f.ip[0] = firstOctet;
        f.gatewayInUse = false;
        // Replaces the dialog that init built, as the changed values have to be read from the
        // file.
        configure(f);
        QVERIFY(openSearch());
        QVERIFY(select(QLatin1String(DcpTestDevices::FreshMac)));
        // A Yes is ready on purpose: if the window asked in spite of the bad value, the setting
        // would be sent and the checks below would fail.
        m_prompts.answers = {Prompts::Answer::Yes};
        QTest::mouseClick(button("Btn_Assign_Both"), Qt::LeftButton);
        QCOMPARE(m_prompts.errors(), QStringList {message});
        QCOMPARE(m_prompts.shown.size(), 1);
        QVERIFY(m_net->setsSeen().isEmpty());
    }

    // The address rules in the assign dialog: a refused value is said with its rule and never sent.
    void addressRulesOfTheAssignDialog_data()
    {
        // Only the index is passed as data, and the case is fetched from the same list again, so
        // its type need not be known to the test data.
        QTest::addColumn<int>("index");
        const QList<AddressCase> cases = addressCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    void addressRulesOfTheAssignDialog()
    {
        QFETCH(int, index);
        const AddressCase a = addressCases().at(index);
        QVERIFY(openSearch());
        QVERIFY(select(QLatin1String(DcpTestDevices::FreshMac)));
        TFAssignAddress *dialog = search()->assignAddressDialog();
        QVERIFY(inDialog(dialog, "Btn_Assign_Address", [&] {
            // Fills one row of four fields, whose names end in 1 to 4, such as E_Assign_IP1 for
            // the first octet. A part missing from the value clears its field: 10.0.0 leaves the
            // fourth one empty.
            const auto type = [&](const char *row, const QString &value) {
                const QStringList parts = value.split('.');
                for (int i = 0; i < 4; ++i)
                    namedControl<QLineEdit>(dialog, qPrintable(QStringLiteral("%1%2").arg(QLatin1String(row)).arg(i + 1)))
                        ->setText(parts.value(i));
            };
            type("E_Assign_IP", a.address);
            type("E_Assign_SM", a.mask);
            namedControl<QCheckBox>(dialog, "CB_Assign_Gateway")->setChecked(!a.gateway.isEmpty());
            if (!a.gateway.isEmpty())
                type("E_Assign_GAT", a.gateway);
            // The dialog has to stay open either way, after a refused value and after a No, so
            // that the input can be corrected.
            click(dialog, "Btn_Assign_OK"); // a question is answered No
            QVERIFY(dialog->isVisible());
        }));
        QCOMPARE(m_prompts.shown.size(), 1);
        // A valid case is one that gets as far as the question; the No then keeps it from being
        // sent, so the last check holds for both branches.
        if (a.fault == AddressRules::Fault::None) {
            QCOMPARE(m_prompts.shown[0].kind, QStringLiteral("confirm"));
        } else {
            QCOMPARE(m_prompts.errors(), QStringList {m_globals.str(AddressRules::CannotAssign) + "\n"
                                                      + m_globals.str(AddressRules::textNumber(a.fault))});
        }
        QVERIFY(m_net->setsSeen().isEmpty());
    }

    // Use on a device that is not a GX30517 asks first; only Yes hands its address over.
    void useAsksForAnotherProduct_data() { DcpTestDevices::identityRows(); }

    void useAsksForAnotherProduct()
    {
        QFETCH(QString, mac);
        QFETCH(bool, ours);
        QString why;
        // Replaces the devices that init started, so this has to happen before the search.
        QVERIFY2(m_net->startResponder(DcpTestDevices::identityDevices(), why), qPrintable(why));
        QVERIFY(openSearch());
        QVERIFY(select(mac));
        // Read now, since the window closes once the address is handed over.
        const QString ip = cell(rowOf(mac), DeviceTable::IpColumn);
        QVERIFY(button("Btn_Use")->isEnabled());
        // No answer is queued. For a device of ours no question comes, and this click already
        // closes the window.
        QTest::mouseClick(button("Btn_Use"), Qt::LeftButton); // answered No
        if (ours) {
            QVERIFY(m_prompts.shown.isEmpty());
        } else {
            QCOMPARE(m_prompts.shown.size(), 1);
            QCOMPARE(m_prompts.shown[0].kind, QStringLiteral("confirm"));
            QCOMPARE(m_prompts.shown[0].text, "This device is not a GX30517 gateway.\n\n"
                                                  + m_globals.str(DcpTexts::UseForeignQuestion).arg(ip));
            QVERIFY(search()->isVisible());
            // After the No there must be no address left behind that the dialog could pick up.
            QVERIFY(!search()->chosenAddress());
            m_prompts.answers = {Prompts::Answer::Yes};
            QTest::mouseClick(button("Btn_Use"), Qt::LeftButton);
        }
        QVERIFY(!search()->isVisible());
        QVERIFY(search()->chosenAddress());
        // Both ways end here: the number handed over, written as text again, must be the address
        // the row showed.
        QCOMPARE(Dcp::ipText(*search()->chosenAddress()), ip);
    }
};

QTEST_MAIN(TestDeviceSearchNameFirst)
#include "tst_devicesearchnamefirst.moc"
