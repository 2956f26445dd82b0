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
        // What immediate delivery needs is not a reason to refuse a library: without it the short
        // buffer timeout ends every wait.
        QTest::newRow("no capture library at all")
            << "version.dll" << int(EthernetLink::Error::Kind::IncompleteCaptureDriver)
            << QStringList{"pcap_findalldevs", "pcap_close"} << QStringList{"pcap_set_immediate_mode", "pcap_setmintocopy"};
    }
    void libraryProblemsAreToldApart()
    {
        QFETCH(QString, library);
        QFETCH(int, kind);
        QFETCH(QStringList, named);
        QFETCH(QStringList, notNamed);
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

    // Wine's own wpcap.dll lacks pcap_set_immediate_mode and has pcap_setmintocopy only as a stub that
    // ends the program: it is taken all the same, and neither is called. (The search through it runs
    // against the device stand-in in the Linux suite of the Windows search.)
    void winesOwnLibraryIsTaken()
    {
        if (!underWine())
            QSKIP("only Wine has its own wpcap.dll");
        const std::unique_ptr<EthernetLink> link = createNpcapEthernetLink(QDir(systemFolder()).filePath("wpcap.dll"));
        EthernetLink::Error error;
        link->interfaces(error);
        QVERIFY2(error.ok(), qPrintable(error.detail));
    }
};

QTEST_GUILESS_MAIN(TestNpcapLibrary)
#include "tst_npcaplibrary_win.moc"
