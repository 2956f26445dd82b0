/*
 * Runs one table of address cases through both forms of AddressRules::check, as 32-bit numbers and
 * as the octet texts of ParGenFields, and expects the same fault from each. Two helpers derive
 * both forms from the same case, so a difference points to the rules and not to the data. Further
 * tests cover what only the fields can express, such as a gateway that is not in use, and the text
 * that belongs to each fault.
 */
#include "core/comm/AddressRules.h"
#include "core/comm/ParGen.h"
#include "core/fields/FieldHelpers.h"
#include "core/text/StringTable.h"

#include "AddressCases.h"

#include <QtTest>

using AddressRules::Fault;
Q_DECLARE_METATYPE(AddressRules::Fault)

namespace {

quint32 value(const QString &text)
{
    quint32 v = 0;
    for (const QString &octet : Split_IPv4(text).octets)
        v = v << 8 | octet.toUInt();
    return v;
}

// An empty gateway text switches the gateway off and leaves its octets at their default.
ParGenFields fields(const AddressCase &c)
{
    ParGenFields f;
    f.ip = Split_IPv4(c.address).octets;
    f.subnetMask = Split_IPv4(c.mask).octets;
    f.gatewayInUse = !c.gateway.isEmpty();
    if (f.gatewayInUse)
        f.gateway = Split_IPv4(c.gateway).octets;
    return f;
}

}

class TestAddressRules : public QObject {
    Q_OBJECT

private slots:
    void cases_data()
    {
        // A row carries only the position; the test fetches the list again and picks its case from
        // there.
        QTest::addColumn<int>("index");
        const QList<AddressCase> cases = addressCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << i;
    }

    // The numbers and the configuration's fields give the same finding.
    void cases()
    {
        QFETCH(int, index);
        const AddressCase c = addressCases().at(index);
        QCOMPARE(AddressRules::check(value(c.address), value(c.mask), value(c.gateway)), c.fault);
        QCOMPARE(AddressRules::check(fields(c)), c.fault);
    }

    void fieldsBeyondTheAddress()
    {
        ParGenFields f;
        f.ip = {"127", "0", "0", "1"};
        // A failing octet rule is reported by that rule, not by these.
        f.subnetMask = {"255", "255", "256", "0"};
        // The address is loopback all along, yet the octet 256 in the mask holds that finding back
        // until the mask is valid.
        QCOMPARE(AddressRules::check(f), Fault::None);
        f.subnetMask = {"255", "255", "255", "0"};
        QCOMPARE(AddressRules::check(f), Fault::Loopback);
        // An unused gateway is not judged, whatever it holds; a failing port does not hide the address.
        f.ip = {"192", "168", "0", "5"};
        f.gateway = {"999", "0", "0", "0"};
        f.port = "1";
        QCOMPARE(AddressRules::check(f), Fault::None);
        f.gatewayInUse = true;
        f.gateway = {"10", "0", "0", "1"};
        QCOMPARE(AddressRules::check(f), Fault::GatewayOutside);
        // 0.0.0.0 in use still means no gateway.
        f.gateway = {"0", "0", "0", "0"};
        QCOMPARE(AddressRules::check(f), Fault::None);
    }

    void texts()
    {
        StringTable strings;
        strings.Build_English_Table();
        QVERIFY(AddressRules::faultText(Fault::None, strings).isEmpty());
        QCOMPARE(AddressRules::textNumber(Fault::None), 0);
        QCOMPARE(AddressRules::faultText(Fault::GatewayIsAddress, strings),
                 QStringLiteral("The default gateway is the IP address itself."));
        QSet<QString> seen;
        // Relies on the faults being numbered without gaps between these two.
        for (int f = int(Fault::MaskNotContiguous); f <= int(Fault::GatewayIsAddress); ++f) {
            const QString text = AddressRules::faultText(Fault(f), strings);
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(QString::number(f)));
            seen.insert(text);
        }
        // With numbering from 1, the count reaches the last fault's number only if no two faults
        // share a text.
        QCOMPARE(seen.size(), int(Fault::GatewayIsAddress));
        for (int n : {AddressRules::WarningIntro, AddressRules::WarningQuestion, AddressRules::CannotAssign})
            QVERIFY(!strings.at(n).trimmed().isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestAddressRules)
#include "tst_addressrules.moc"
