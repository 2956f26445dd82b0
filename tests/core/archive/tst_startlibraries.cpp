// What a command loads: the zip library only for an archive, and no capture library at all (the search
// uses the kernel's packet sockets), so that every other command starts without them and what they bring.
// Watched through the dynamic loader's own account of the files it loads (LD_DEBUG=files), with the real
// tessora-cli.
#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Loaded {
    bool reported = false; // the loader said anything at all
    QByteArray files;      // its account, one line per file
};

Loaded loadedBy(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_DEBUG", "files");
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("TESSORA_CLI"), args);
    Loaded l;
    if (!p.waitForFinished(60000))
        return l;
    for (const QByteArray &line : p.readAllStandardError().split('\n'))
        if (line.contains("file="))
            l.files += line.trimmed() + '\n';
    l.reported = l.files.contains("libQt6Core");
    return l;
}

}

class TestStartLibraries : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
#ifndef Q_OS_LINUX
        QSKIP("LD_DEBUG is the GNU dynamic loader's");
#endif
        QVERIFY(!qEnvironmentVariableIsEmpty("TESSORA_CLI"));
        QVERIFY(TestSupport::writeFile(m_dir.filePath("a/ParGen.xml"), "<Par_Gen/>"));
        QVERIFY(TestSupport::writeFile(m_dir.filePath("b/ParGen.xml"), "<Par_Gen/>"));
        // A program with file capabilities runs in secure mode, where the loader ignores LD_DEBUG.
        if (!loadedBy({}).reported)
            QSKIP("the loader gives no account of its files (secure mode)");
    }

    void withoutCaptureLibrary_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("usage") << QStringList{};
        QTest::newRow("lang-template") << QStringList{"lang-template"};
        QTest::newRow("image") << QStringList{"image", "@a", "-o", "@out.bin"};
        QTest::newRow("output-bytes") << QStringList{"output-bytes", "@a"};
        QTest::newRow("gsdml") << QStringList{"gsdml", "@a", "-o", "@out.xml"};
        QTest::newRow("check") << QStringList{"check", "@a"};
        QTest::newRow("diff") << QStringList{"diff", "@a", "@b"};
    }
    void withoutCaptureLibrary()
    {
        QFETCH(QStringList, args);
        args.replaceInStrings("@", m_dir.path() + "/");
        const Loaded l = loadedBy(args);
        QVERIFY(l.reported);
        QVERIFY2(!l.files.contains("libpcap"), l.files.constData());
        QVERIFY2(!l.files.contains("libzip"), l.files.constData());
    }
};

QTEST_GUILESS_MAIN(TestStartLibraries)
#include "tst_startlibraries.moc"
