#include "core/discovery/EthernetLink.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <qt_windows.h>

// The search on Windows loads Npcap's wpcap.dll at run time. A library that is not there and one that
// lacks functions the search calls are told apart, and the missing functions are named.
class TestNpcapLibrary : public QObject {
    Q_OBJECT

    static QString systemFolder()
    {
        wchar_t folder[MAX_PATH] = {};
        const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
        return n > 0 && n < MAX_PATH ? QString::fromWCharArray(folder, int(n)) : QString();
    }
    static bool underWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

private slots:
    void libraryProblemsAreToldApart_data()
    {
        QTest::addColumn<QString>("library"); // in the system folder unless absolute
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QStringList>("notNamed");
        QTest::newRow("not there") << QString() << int(EthernetLink::Error::Kind::NoCaptureDriver) << QStringList{}
                                   << QStringList{};
        QTest::newRow("no capture library at all")
            << "version.dll" << int(EthernetLink::Error::Kind::IncompleteCaptureDriver)
            << QStringList{"pcap_findalldevs", "pcap_set_immediate_mode", "pcap_close"} << QStringList{};
        QTest::newRow("Wine's own wpcap.dll") << "wpcap.dll" << int(EthernetLink::Error::Kind::IncompleteCaptureDriver)
                                              << QStringList{"pcap_set_immediate_mode"}
                                              << QStringList{"pcap_findalldevs", "pcap_create", "pcap_sendpacket"};
    }
    void libraryProblemsAreToldApart()
    {
        QFETCH(QString, library);
        QFETCH(int, kind);
        QFETCH(QStringList, named);
        QFETCH(QStringList, notNamed);
        if (library == QLatin1String("wpcap.dll") && !underWine())
            QSKIP("only Wine has its own wpcap.dll, which lacks pcap_set_immediate_mode");
        QTemporaryDir dir;
        const QString path = library.isEmpty() ? dir.filePath("Npcap/wpcap.dll") : QDir(systemFolder()).filePath(library);
        const std::unique_ptr<EthernetLink> link = createNpcapEthernetLink(path);
        EthernetLink::Error error;
        QVERIFY(link->interfaces(error).isEmpty());
        QCOMPARE(int(error.kind), kind);
        QCOMPARE(int(link->open(QStringLiteral("\\Device\\NPF_{00000000-0000-0000-0000-000000000000}")).kind), kind);
        for (const QString &function : named)
            QVERIFY2(error.detail.contains(function), qPrintable(error.detail));
        for (const QString &function : notNamed)
            QVERIFY2(!error.detail.contains(function), qPrintable(error.detail));
    }
};

QTEST_GUILESS_MAIN(TestNpcapLibrary)
#include "tst_npcaplibrary_win.moc"
