#include "core/comm/StationName.h"
#include "core/text/StringTable.h"

#include <QtTest>

using StationName::Fault;
Q_DECLARE_METATYPE(StationName::Fault)

class TestStationName : public QObject {
    Q_OBJECT

private slots:
    void check_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Fault>("fault");

        QTest::newRow("default name") << "devicename1" << Fault::None;
        QTest::newRow("hyphen and digits inside") << "gx-30517-a1" << Fault::None;
        QTest::newRow("two labels") << "line1.gw-2" << Fault::None;
        QTest::newRow("one character") << "a" << Fault::None;
        QTest::newRow("digits only") << "123" << Fault::None;
        QTest::newRow("fifteen characters") << "abcdefghijklmno" << Fault::None;
        QTest::newRow("three numbers") << "10.0.5" << Fault::None;
        QTest::newRow("five numbers") << "1.2.3.4.5" << Fault::None;
        QTest::newRow("number of four digits") << "1000.0.0.5" << Fault::None;
        QTest::newRow("port with too few digits") << "port-12" << Fault::None;
        QTest::newRow("port form not first") << "dev.port-123" << Fault::None;
        QTest::newRow("port form with a tail") << "port-123x" << Fault::None;
        QTest::newRow("port with four digits") << "port-1234" << Fault::None;

        QTest::newRow("empty") << "" << Fault::Empty;
        QTest::newRow("underscore") << "dev_1" << Fault::InvalidCharacter;
        QTest::newRow("blank") << "dev 1" << Fault::InvalidCharacter;
        QTest::newRow("only blanks") << "   " << Fault::InvalidCharacter;
        QTest::newRow("upper case from a file") << "Dev1" << Fault::InvalidCharacter;
        QTest::newRow("accented letter") << QString::fromUtf8("caf\u00e9") << Fault::InvalidCharacter;
        QTest::newRow("leading dot") << ".dev" << Fault::EmptyLabel;
        QTest::newRow("trailing dot") << "dev." << Fault::EmptyLabel;
        QTest::newRow("two dots") << "dev..a" << Fault::EmptyLabel;
        QTest::newRow("only a dot") << "." << Fault::EmptyLabel;
        QTest::newRow("leading hyphen") << "-dev" << Fault::HyphenAtLabelEdge;
        QTest::newRow("trailing hyphen") << "dev-" << Fault::HyphenAtLabelEdge;
        QTest::newRow("hyphen at a later label's edge") << "dev.-a" << Fault::HyphenAtLabelEdge;
        QTest::newRow("only a hyphen") << "-" << Fault::HyphenAtLabelEdge;
        QTest::newRow("label of 64") << QString(64, u'a') << Fault::LabelTooLong;
        QTest::newRow("sixteen characters") << "abcdefghijklmnop" << Fault::TooLong;
        QTest::newRow("label of 63 but too long for the gateway") << QString(63, u'a') << Fault::TooLong;
        QTest::newRow("address") << "10.0.0.5" << Fault::AddressForm;
        QTest::newRow("address of three-digit numbers") << "192.168.100.255" << Fault::AddressForm;
        QTest::newRow("address form beyond 255") << "999.0.0.1" << Fault::AddressForm;
        QTest::newRow("port-xyz") << "port-001" << Fault::PortForm;
        QTest::newRow("port-xyz-abcde") << "port-001-00002" << Fault::PortForm;
        QTest::newRow("port-xyz as first label") << "port-123.dev" << Fault::PortForm;
        // One fault is reported, the first in the fixed order.
        QTest::newRow("character before label") << "Dev..x" << Fault::InvalidCharacter;
        QTest::newRow("empty label before hyphen") << "-a..b" << Fault::EmptyLabel;
    }

    void check()
    {
        QFETCH(QString, name);
        QFETCH(Fault, fault);
        QCOMPARE(StationName::check(name), fault);
    }

    void faultText()
    {
        StringTable strings;
        strings.Build_English_Table();
        QVERIFY(StationName::faultText(Fault::None, strings).isEmpty());
        QCOMPARE(StationName::faultText(Fault::AddressForm, strings),
                 QStringLiteral("The Name of Station has the form of an IP address (n.n.n.n)."));

        // Every fault has its own text, and a language file can replace it.
        QSet<QString> texts;
        for (Fault f : {Fault::Empty, Fault::InvalidCharacter, Fault::EmptyLabel, Fault::HyphenAtLabelEdge,
                        Fault::LabelTooLong, Fault::TooLong, Fault::AddressForm, Fault::PortForm}) {
            const QString text = StationName::faultText(f, strings);
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(QString::number(int(f))));
            texts.insert(text);
        }
        QCOMPARE(texts.size(), 8);
        strings.applyLanguageText(u"STR561 = Sieht aus wie eine IP-Adresse");
        QCOMPARE(StationName::faultText(Fault::AddressForm, strings), QStringLiteral("Sieht aus wie eine IP-Adresse"));
        QVERIFY(!strings.at(StationName::WarningIntro).trimmed().isEmpty());
        QVERIFY(!strings.at(StationName::WarningQuestion).trimmed().isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestStationName)
#include "tst_stationname.moc"
