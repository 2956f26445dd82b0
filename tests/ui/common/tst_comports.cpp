#include "ui/common/ComPorts.h"

#include <QTest>

class TestComPorts : public QObject {
    Q_OBJECT
private slots:
    void numbers_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("none") << QStringList{} << QStringList{};
        QTest::newRow("Windows, ascending by value") << QStringList{"COM10", "COM3", "COM1", "COM2"}
                                                     << QStringList{"1", "2", "3", "10"};
        QTest::newRow("Windows bounds") << QStringList{"COM0", "COM256", "COM257", "com4"} << QStringList{"4", "256"};
        QTest::newRow("Linux built-in ports") << QStringList{"ttyS1", "ttyS0", "ttyS12"} << QStringList{"1", "2", "13"};
        QTest::newRow("no COM number") << QStringList{"ttyUSB0", "ttyACM1", "ttys000", "COM", "COMx", "COM+3", "COM 3"}
                                       << QStringList{};
        QTest::newRow("repeats") << QStringList{"COM1", "ttyS0", "COM01"} << QStringList{"1"};
    }
    void numbers()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, numbers);
        QCOMPARE(Com_Port_Numbers(names), numbers);
    }

    // Whatever this machine has, the list is ascending COM numbers.
    void listIsAscendingNumbers()
    {
        const QStringList ports = List_COM_Ports();
        int previous = 0;
        for (const QString &p : ports) {
            bool ok = false;
            const int n = p.toInt(&ok);
            QVERIFY2(ok && n > previous && n <= 256, qPrintable(p));
            previous = n;
        }
    }
};

QTEST_MAIN(TestComPorts)
#include "tst_comports.moc"
