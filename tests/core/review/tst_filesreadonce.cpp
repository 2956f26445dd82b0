// Each command reads each file of a configuration once: watched from outside, the real tessora-cli
// opens every file it reads exactly once, however many of its checks look at it.
#include "TestSupport.h"

#include <QHash>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace {

// Rules and devices such that every part of the check runs: DALI 2 off, no device selected, one rule
// without a position, so that the output byte count and the image build look at every file again.
const QByteArray ParGen = "<Par_Gen><PROFINET_NAME_STA>hall-1</PROFINET_NAME_STA><DALI_ENABLE_DALI_2>0</DALI_ENABLE_DALI_2>"
                          "</Par_Gen><!--SW_VERSION = 1.301-->";
const QByteArray Devices = "<DALI_Access><DALI_ID_DEVICE_0>0</DALI_ID_DEVICE_0></DALI_Access>";
const QByteArray Rules = "<DALI2_Access><DALI2_Functions_Rules/><DALI2_SetAccess_Rules>"
                         "<row Enable=\"N\" DeviceSensor=\"Device\" Type=\"Led Lamp\" ChannelNumber=\"1\" Instance=\"0\" "
                         "Command=\"1\" TimeSend=\"1\" TimeOut=\"1\" Function=\"\" Position=\"\" NumBytes=\"\"/>"
                         "</DALI2_SetAccess_Rules></DALI2_Access>";

#ifdef Q_OS_LINUX
// How often each file of the folders was opened while the program ran.
QHash<QString, int> opensDuring(const QStringList &folders, const QStringList &args, int *exitCode)
{
    QHash<QString, int> opens;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return opens;
    QHash<int, QString> watched;
    for (const QString &f : folders)
        // Closes are watched too: the system folds an event into the one before it when both are the
        // same and unread, so that two opens in a row would count as one.
        watched.insert(inotify_add_watch(fd, QFile::encodeName(f).constData(), IN_OPEN | IN_CLOSE),
                       QFileInfo(f).fileName());
    *exitCode = TestSupport::runCli(args).exitCode;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(buffer + i);
            if (e->len > 0 && (e->mask & IN_OPEN) && !(e->mask & IN_ISDIR))
                ++opens[watched.value(e->wd) + "/" + QString::fromLocal8Bit(e->name)];
            i += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
    ::close(fd);
    return opens;
}
#endif

}

class TestFilesReadOnce : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariableIsEmpty("TESSORA_CLI"));
        for (const char *name : {"a", "b"}) {
            const QString f = m_dir.filePath(name);
            QVERIFY(TestSupport::writeFile(f + "/ParGen.xml", ParGen));
            QVERIFY(TestSupport::writeFile(f + "/DALI_Access.xml", Devices));
            QVERIFY(TestSupport::writeFile(f + "/DALI2_Access.xml", Rules));
        }
    }

    void eachFileOnce_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("read");
        const QStringList three{"ParGen.xml", "DALI_Access.xml", "DALI2_Access.xml"};
        QStringList both;
        for (const QString &f : three)
            both << "a/" + f << "b/" + f;
        // The configuration declares no input data: one problem.
        QTest::newRow("check") << QStringList{"check", "@a"} << 1 << QStringList{"a/ParGen.xml", "a/DALI_Access.xml", "a/DALI2_Access.xml"};
        QTest::newRow("check --json") << QStringList{"check", "@a", "--json"} << 1
                                      << QStringList{"a/ParGen.xml", "a/DALI_Access.xml", "a/DALI2_Access.xml"};
        QTest::newRow("diff") << QStringList{"diff", "@a", "@b"} << 0 << both;
        QTest::newRow("image") << QStringList{"image", "@a", "-o", "@out.bin"} << 0
                               << QStringList{"a/ParGen.xml", "a/DALI_Access.xml", "a/DALI2_Access.xml"};
        QTest::newRow("gsdml") << QStringList{"gsdml", "@a", "-o", "@out.xml"} << 0
                               << QStringList{"a/ParGen.xml", "a/DALI_Access.xml", "a/DALI2_Access.xml"};
    }
    void eachFileOnce()
    {
#ifndef Q_OS_LINUX
        QSKIP("the opens of a file are watched with inotify, which only Linux has");
#else
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, read);
        args.replaceInStrings("@out", m_dir.filePath("out"));
        args.replaceInStrings("@", m_dir.path() + "/");
        int code = -1;
        const QHash<QString, int> opens = opensDuring({m_dir.filePath("a"), m_dir.filePath("b")}, args, &code);
        QCOMPARE(code, exitCode);
        QHash<QString, int> once;
        for (const QString &f : read)
            once.insert(f, 1);
        QCOMPARE(opens, once);
#endif
    }
};

QTEST_GUILESS_MAIN(TestFilesReadOnce)
#include "tst_filesreadonce.moc"
