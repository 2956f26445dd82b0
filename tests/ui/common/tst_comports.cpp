#include "ui/common/ComPorts.h"

#include <QTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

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

#ifdef Q_OS_WIN
    // The system's list of ports is a registry key whose value names are device paths; each value's text
    // is a port name. Written under HKEY_CURRENT_USER, which any user may write.
    void registryValuesAreThePortNames()
    {
        const wchar_t *key = L"Software\\Tessora-tests\\SERIALCOMM";
        RegDeleteTreeW(HKEY_CURRENT_USER, key);
        QCOMPARE(Registry_Port_Names(RegistryRoot::CurrentUser, QString::fromWCharArray(key)), QStringList{});
        HKEY handle = nullptr;
        QCOMPARE(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr),
                 LONG(ERROR_SUCCESS));
        const auto setText = [handle](const wchar_t *name, const wchar_t *text, DWORD bytes) {
            return RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text), bytes);
        };
        QCOMPARE(setText(L"\\Device\\Serial0", L"COM1", 5 * sizeof(wchar_t)), LONG(ERROR_SUCCESS));
        QCOMPARE(setText(L"\\Device\\VCP0", L"COM12", 6 * sizeof(wchar_t)), LONG(ERROR_SUCCESS));
        // Stored without its terminating zero, which the registry allows.
        QCOMPARE(setText(L"\\Device\\Serial2", L"COM3", 4 * sizeof(wchar_t)), LONG(ERROR_SUCCESS));
        const DWORD number = 7;
        QCOMPARE(RegSetValueExW(handle, L"NotAName", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&number), sizeof number),
                 LONG(ERROR_SUCCESS));
        RegCloseKey(handle);

        QStringList names = Registry_Port_Names(RegistryRoot::CurrentUser, QString::fromWCharArray(key));
        names.sort();
        RegDeleteTreeW(HKEY_CURRENT_USER, key);
        QCOMPARE(names, (QStringList{"COM1", "COM12", "COM3"}));
        QCOMPARE(Com_Port_Numbers(names), (QStringList{"1", "3", "12"}));
    }

    // The machine's own list, with a port added to it where this user may (an administrator, or Wine).
    void machineListHasTheSystemsPorts()
    {
        const wchar_t *key = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";
        HKEY handle = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr,
                            &handle, nullptr)
            != ERROR_SUCCESS)
            QSKIP("adding a port to the system's list needs administrator rights");
        const wchar_t *name = L"\\Device\\TessoraTest";
        const LONG set = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(L"COM201"),
                                        7 * sizeof(wchar_t));
        const QStringList ports = List_COM_Ports();
        RegDeleteValueW(handle, name);
        RegCloseKey(handle);
        QCOMPARE(set, LONG(ERROR_SUCCESS));
        QVERIFY2(ports.contains("201"), qPrintable(ports.join(',')));
    }
#endif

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
