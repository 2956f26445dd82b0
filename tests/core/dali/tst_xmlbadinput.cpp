#include "TestSupport.h"
#include "core/comm/OutputBytes.h"
#include "core/comm/ParGen.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;

namespace {

QByteArray nested(int depth)
{
    return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
}

QByteArray billionLaughs()
{
    QByteArray dtd = "<!DOCTYPE Par_Gen [<!ENTITY l0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
        dtd += "<!ENTITY l" + QByteArray::number(i) + " \""
            + ("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    return dtd + "]><Par_Gen><PROFINET_NAME_STA>&l9;</PROFINET_NAME_STA></Par_Gen>";
}

QByteArray binary()
{
    QByteArray b(4096, '\0');
    QRandomGenerator gen(17);
    for (char &c : b)
        c = char(gen.bounded(256));
    return b;
}

// Every reader of the three files, each answering ok or its error text.
QList<QPair<QString, Status>> readAllWays(const QString &path)
{
    return {
        {"ParGen dialog", ParGen::readForDialog(path).status()},
        {"ParGen image", ParGen::readForImage(path).status()},
        {"ParGen GSDML", ParGen::readForGsdml(path).status()},
        {"DALI_Access dialog", DaliAccess::read(path, DaliAccess::Reader::Dialog, DaliDeviceSelection()).status()},
        {"DALI_Access image", DaliAccess::readForImage(path).status()},
        {"DALI2_Access dialog", Dali2Access::readForDialog(path).status()},
        {"DALI2_Access image", Dali2Access::readForImage(path).status()},
        {"count, devices", Count_Output_Bytes(path, QString(), false).status()},
        {"count, rules", Count_Output_Bytes(QString(), path, false).status()},
    };
}

}

class TestXmlBadInput : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void refused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("empty file") << QByteArray() << "not valid XML";
        QTest::newRow("not well-formed") << QByteArray("<Par_Gen><PROFINET_IP1>1</Par_Gen>") << "not valid XML";
        QTest::newRow("truncated") << QByteArray("<DALI_Access><DALI_ID_DEVICE_0>1</DALI_ID_DEV") << "not valid XML";
        QTest::newRow("two roots") << QByteArray("<Par_Gen/><Par_Gen/>") << "not valid XML";
        QTest::newRow("binary") << binary() << "XML";
        QTest::newRow("billion laughs") << billionLaughs() << "document type";
        QTest::newRow("external entity")
            << QByteArray("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Par_Gen><PROFINET_NAME_STA>&e;"
                          "</PROFINET_NAME_STA></Par_Gen>")
            << "document type";
        QTest::newRow("document type without entities")
            << QByteArray("<!DOCTYPE DALI2_Access><DALI2_Access><DALI2_SetAccess_Rules/></DALI2_Access>") << "document type";
        QTest::newRow("undeclared entity") << QByteArray("<Par_Gen><PROFINET_IP1>&x;</PROFINET_IP1></Par_Gen>")
                                           << "not valid XML";
        QTest::newRow("nested 300 deep") << nested(300) << "nested";
        QTest::newRow("nested 200000 deep") << nested(200000) << "nested";
        QTest::newRow("10 MB of open elements") << QByteArray("<a>").repeated(10 * 1024 * 1024 / 3) << "nested";
    }

    void refused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, mentions);
        const QString path = m_dir.filePath(QStringLiteral("bad.xml"));
        QVERIFY(writeFile(path, content));
        for (const auto &[reader, status] : readAllWays(path)) {
            QVERIFY2(!status.ok(), qPrintable(reader));
            QVERIFY2(status.error().contains(mentions, Qt::CaseInsensitive), qPrintable(reader + ": " + status.error()));
            QVERIFY2(status.error().contains(QDir::toNativeSeparators(path)), qPrintable(reader + ": " + status.error()));
        }
    }

    void accepted_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Harmless oddities read with the documented defaults.
        QTest::newRow("nested 200 deep") << nested(200);
        QByteArray big = "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>";
        while (big.size() < 10 * 1024 * 1024)
            big += "<row Enable=\"N\" DeviceSensor=\"Device\" Position=\"1\"/><DALI_ID_DEVICE_0>1</DALI_ID_DEVICE_0>";
        QTest::newRow("10 MB of rows") << big + "</DALI2_SetAccess_Rules></DALI2_Access>";
        QTest::newRow("10 MB comment") << "<!--" + QByteArray(10 * 1024 * 1024, 'x') + "--><Par_Gen/>";
    }

    void accepted()
    {
        QFETCH(QByteArray, content);
        const QString path = m_dir.filePath(QStringLiteral("odd.xml"));
        QVERIFY(writeFile(path, content));
        const Result<ParGenFields> f = ParGen::readForDialog(path);
        QVERIFY2(f.ok(), qPrintable(f.error()));
        QCOMPARE(f.value(), ParGenFields());
        const Result<DaliDeviceSelection> d = DaliAccess::readForImage(path);
        QVERIFY2(d.ok(), qPrintable(d.error()));
        QCOMPARE(d->selectedCount(), 0);
        const Result<Dali2Rules> r = Dali2Access::readForDialog(path);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QVERIFY(r->functions.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestXmlBadInput)
#include "tst_xmlbadinput.moc"
