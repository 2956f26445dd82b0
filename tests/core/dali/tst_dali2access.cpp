#include "TestSupport.h"
#include "core/dali/Dali2Access.h"

#include <QtTest>

using namespace TestSupport;

namespace {

const QByteArray NoFile;

QByteArray doc(const QByteArray &functions, const QByteArray &setAccess)
{
    return "<DALI2_Access><DALI2_Functions_Rules>" + functions + "</DALI2_Functions_Rules><DALI2_SetAccess_Rules>"
        + setAccess + "</DALI2_SetAccess_Rules></DALI2_Access>";
}

QByteArray repeat(const QByteArray &row, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += row;
    return out;
}

Dali2Rules writtenRules()
{
    Dali2Rules r;
    r.functions = {
        {"Set Out", "When Equal to Value", "Short Press", "DALI Channel 5", "254", "2", "on & \"off\""},
        {" Toggle ", "No Condition", "", "DALI Broadcast", "", "", ""},
        {"  ", "x", "x", "x", "x", "x", "x"}, // ends the table
        {"Dim Up", "", "", "", "", "", ""},
    };
    r.setAccess = {
        {true, "Sensor", "Push Button", "5", "0", "0", "1000", "5000", "1 - on & \"off\"", "0", "1", "<btn>"},
        {false, "Device", "Led Lamp", " 99 ", "", "", "", "", "", "", "", ""},
        {true, " ", "Led Lamp", "1", "", "", "", "", "", "", "", ""}, // ends the table
        {true, "Device", "Led Lamp", "1", "", "", "", "", "", "", "", ""},
    };
    return r;
}

}

class TestDali2Access : public QObject {
    Q_OBJECT

    TestSupport::PlacedFile m_file{QStringLiteral("DALI2_Access.xml")};
    const QString m_path = m_file.path();

    QString place(const QByteArray &content) { return m_file.place(content); }

private slots:
    void writerBytes_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("rows up to the first empty one") << 0 << "dali/DALI2_Access_written.xml";
        QTest::newRow("empty tables") << 1 << "dali/DALI2_Access_empty.xml";
    }

    void writerBytes()
    {
        QFETCH(int, which);
        QFETCH(QString, fixture);
        const Dali2Rules rules = which == 0 ? writtenRules() : Dali2Rules();
        QVERIFY(Dali2Access::write(m_path, rules).ok());
        QCOMPARE(readAll(m_path), readAll(dataPath(fixture)));
    }

    void roundTripKeepsEveryText()
    {
        Dali2Rules rules;
        rules.functions = {{"Toggle ", "When Lower to Value", " 12,5", "DALI Group 16", "0", "", "tab\there\nline two"}};
        rules.setAccess = {{false, "Sensor ", " light sensor", "", "  ", "x", "1e3", "-1", "7 - ", "1440", "", "ü € ✓ \"'<&>"},
                           {true, "Device", "", "", "", "", "", "", "", "", "", "  "}};
        QVERIFY(Dali2Access::write(m_path, rules).ok());
        const Result<Dali2Rules> back = Dali2Access::readForDialog(m_path);
        QVERIFY2(back.ok(), qPrintable(back.error()));
        QCOMPARE(back.value(), rules);
    }

    void dialogReader()
    {
        QCOMPARE(Dali2Access::readForDialog(place(NoFile)).value(), Dali2Rules());
        QCOMPARE(Dali2Access::readForDialog(place("<Other/>")).value(), Dali2Rules());
        QCOMPARE(Dali2Access::readForDialog(place("<DALI2_Access/>")).value(), Dali2Rules());

        const Result<Dali2Rules> r = Dali2Access::readForDialog(place(
            "<?xml version=\"1.0\"?><!--c-->"
            + doc("<row Function=\"Addition\" Mnemonic=\"m\"/>",
                  "<row DeviceSensor=\"Device\"/><row Enable=\"N\"/><row Enable=\"n\"/><row Enable=\"Y\"/>"
                  "<row Enable=\"\"/>")));
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r->functions, (QList<FunctionRule>{{"Addition", "", "", "", "", "", "m"}}));
        QCOMPARE(r->setAccess.size(), 5);
        QCOMPARE(r->setAccess[0], (SetAccessRule{true, "Device", "", "", "", "", "", "", "", "", "", ""}));
        QList<bool> ticked;
        for (const SetAccessRule &s : r->setAccess)
            ticked.append(s.Enable);
        QCOMPARE(ticked, (QList<bool>{true, false, true, true, true}));

        // Only one section present: the other table stays empty.
        const Result<Dali2Rules> only = Dali2Access::readForDialog(
            place("<DALI2_Access><DALI2_SetAccess_Rules><row DeviceSensor=\"Sensor\"/></DALI2_SetAccess_Rules></DALI2_Access>"));
        QVERIFY(only.ok());
        QVERIFY(only->functions.isEmpty());
        QCOMPARE(only->setAccess.size(), 1);
    }

    void dialogReaderKeepsTheTablesCapacity()
    {
        const Result<Dali2Rules> r = Dali2Access::readForDialog(
            place(doc(repeat("<row Function=\"Toggle\"/>", 251), repeat("<row DeviceSensor=\"Device\"/>", 300))));
        QVERIFY(r.ok());
        QCOMPARE(r->functions.size(), 250);
        QCOMPARE(r->setAccess.size(), 256);
    }

    void imageReader()
    {
        QFile::remove(m_path);
        QVERIFY(QFile::copy(dataPath("dali/DALI2_Access_image.xml"), m_path));
        const Result<Dali2ImageRules> r = Dali2Access::readForImage(m_path);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QVERIFY(r->fileFound);

        // kind, type, channel, instance, event, send, time-out, position, counts, two bytes, command, function
        const QList<SetAccessCodes> rules{
            {1, 1, 5, 31, 12, 1000, 1, 40, true, true, 255, 3},
            {0, 0, 44, 0, 20, 0xFFFFFFFFu, 0, 0, false, false, 255, 0},
            {0, 6, 0, 0, 0, 0, 0, 4464, true, false, 0, 12},
            {1, 3, 0, 0, 0, 0, 0, 0, false, true, 0, 0},
            {0, 0, 0, 0, 0, 0, 0, 0, false, false, 0, 0},
        };
        QCOMPARE(r->setAccess.size(), rules.size());
        for (int i = 0; i < rules.size(); ++i)
            QVERIFY2(r->setAccess[i] == rules[i], qPrintable(QStringLiteral("enabled rule %1").arg(i)));

        // function, condition, value, channel, brightness, next
        const QList<FunctionCodes> functions{
            {17, 1, 2.0f, 5, 254, 2},
            {0, 0, 1.0f, 0, 0, 0},
            {18, 4, 12.5f, 70, 0, 0},
            {20, 0, 1.0f, 80, 255, 44},
        };
        QCOMPARE(r->functions.size(), functions.size());
        for (int i = 0; i < functions.size(); ++i)
            QVERIFY2(r->functions[i] == functions[i], qPrintable(QStringLiteral("function rule %1").arg(i + 1)));
    }

    void numbersAreReadAsTheRuleCheckReadsThem()
    {
        // Blanks around a number, which the window's check accepts, do not turn it into 0 in the image or
        // take the rule out of the output byte count: " 5" and "5 " are both 5.
        const QByteArray rules = doc(R"(<row Function="Toggle" Val=" 200" Next_Function=" 2"/>)"
                                     R"(<row Function="Toggle" Val="200 " Next_Function="2 "/>)",
                                     R"(<row Enable="Y" DeviceSensor="Sensor" Type="Push Button" ChannelNumber=" 5" )"
                                     R"(Instance=" 3" Command="  7" TimeSend=" 100" TimeOut=" 4294967297" )"
                                     R"(Function="1 - x" Position=" 40" NumBytes=" 2"/>)"
                                     R"(<row Enable="Y" DeviceSensor="Sensor" Type="Push Button" ChannelNumber="5 " )"
                                     R"(Instance="3 " Command="7	" TimeSend="100 " TimeOut="1 " Position="50 " )"
                                     R"(NumBytes="2 "/>)");
        const Result<Dali2ImageRules> r = Dali2Access::readForImage(place(rules));
        QVERIFY2(r.ok(), qPrintable(r.error()));
        const QList<SetAccessCodes> setAccess{
            {1, 1, 5, 3, 0, 100, 1, 40, true, true, 7, 1},
            {1, 1, 5, 3, 0, 100, 1, 50, true, true, 7, 0},
        };
        QCOMPARE(r->setAccess.size(), setAccess.size());
        for (int i = 0; i < setAccess.size(); ++i)
            QVERIFY2(r->setAccess[i] == setAccess[i], qPrintable(QStringLiteral("enabled rule %1").arg(i)));
        QCOMPARE(r->functions.size(), 2);
        for (const FunctionCodes &f : r->functions) {
            QCOMPARE(f.brightness, quint8(200));
            QCOMPARE(f.nextFunction, quint8(2));
        }
        QCOMPARE(Dali2Access::readRuleBytes(m_path).value(), 51);
    }

    void imageReaderFileStates_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("functions");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("no file") << NoFile << true << 0 << "";
        QTest::newRow("no functions section")
            << QByteArray("<DALI2_Access><DALI2_SetAccess_Rules/></DALI2_Access>") << true << 0 << "";
        QTest::newRow("no root") << QByteArray("<DALI_Access/>") << false << 0 << "DALI2_Access";
        QTest::newRow("no Set Access section") << doc("<row/>", "").replace("SetAccess", "Other") << false << 0
                                               << "DALI2_SetAccess_Rules";
        QTest::newRow("sensor without NumBytes")
            << doc("", "<row Enable=\"N\" DeviceSensor=\"Sensor\"/><row Enable=\"Y\" DeviceSensor=\"Sensor\"/>") << false
            << 0 << "rule 2";
        QTest::newRow("disabled sensor without NumBytes")
            << doc("<row/>", "<row Enable=\"N\" DeviceSensor=\"Sensor\"/>") << true << 1 << "";
        QTest::newRow("not well-formed") << doc("<row>", "") << false << 0 << "DALI2_Access.xml";
    }

    void imageReaderFileStates()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ok);
        QFETCH(int, functions);
        QFETCH(QString, mentions);
        const Result<Dali2ImageRules> r = Dali2Access::readForImage(place(content));
        QCOMPARE(r.ok(), ok);
        if (ok) {
            QCOMPARE(r->fileFound, !content.isNull());
            QCOMPARE(r->functions.size(), functions);
        } else {
            QVERIFY2(r.error().contains(mentions), qPrintable(r.error()));
        }
    }

    void unstorableTextIsRefused()
    {
        // A pasted control character would otherwise make the next opening fail, and the next OK
        // write empty tables over the rules.
        QVERIFY(writeFile(m_path, "old"));
        Dali2Rules rules = writtenRules();
        rules.setAccess[1].Mnemonic = QStringLiteral("bell\x07");
        const Status s = Dali2Access::write(m_path, rules);
        QVERIFY(!s.ok());
        QVERIFY2(s.error().contains(QStringLiteral("bell\\x07")), qPrintable(s.error()));
        QCOMPARE(readAll(m_path), QByteArray("old"));

        // Rows after the end of the table are not written, so they do not matter.
        rules = writtenRules();
        rules.setAccess[3].Mnemonic = QStringLiteral("\x01");
        rules.functions[3].Mnemonic = QStringLiteral("\x01");
        QVERIFY(Dali2Access::write(m_path, rules).ok());
        QCOMPARE(readAll(m_path), readAll(dataPath("dali/DALI2_Access_written.xml")));
    }

    void writeFailureLeavesNothing()
    {
        const QString path = m_file.inFolder(QStringLiteral("missing/DALI2_Access.xml"));
        const Status s = Dali2Access::write(path, writtenRules());
        QVERIFY(!s.ok());
        QVERIFY(s.error().contains(QStringLiteral("DALI2_Access.xml")));
        QVERIFY(!QFileInfo::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestDali2Access)
#include "tst_dali2access.moc"
