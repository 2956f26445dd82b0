#include "TestSupport.h"
#include "core/archive/ConfigArchive.h"

#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

namespace {

ConfigArchive::Manifest manifestFor(const QString &name)
{
    return {QStringLiteral("1.301"), name, QDateTime(QDate(2026, 12, 21), QTime(1, 2, 4), Qt::UTC)};
}

// Runs body in a thread over and over until the object goes.
class Meddler {
public:
    template <class F>
    explicit Meddler(F body) : m_thread([this, body] {
        while (!m_stop)
            body();
    })
    {
    }
    ~Meddler()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}

// An export while something else changes the configuration carries exactly the files that were walked,
// whole, or refuses and names the file: never one from outside, never a torn copy, never one left out.
class TestArchiveRaces : public QObject {
    Q_OBJECT
private slots:
    void init();
    void swappedInLinksAreNeverFollowed_data();
    void swappedInLinksAreNeverFollowed();
    void filesRewrittenWhileReadAreRefused();

private:
    // Exports up to rounds times within a few seconds; each archive that is made is imported and handed
    // to check, each refusal to refused.
    void exportRepeatedly(int rounds, const std::function<void(const QString &folder)> &check,
                          const std::function<void(const QString &error)> &refused);
    std::unique_ptr<QTemporaryDir> dir;
    QString conf;
    QString projects;
    int exported = 0;
    std::function<void()> beforeEach;
};

void TestArchiveRaces::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    exported = 0;
    beforeEach = nullptr;
    conf = dir->filePath("PROJECTS/Plant");
    projects = dir->filePath("target");
    QVERIFY(QDir().mkpath(projects));
    QVERIFY(TestSupport::writeFile(conf + "/ParGen.xml", "<Par_Gen/>"));
    QVERIFY(TestSupport::writeFile(conf + "/docs/notes.txt", "the plant's notes"));
    QVERIFY(TestSupport::writeFile(dir->filePath("outside/secret.txt"), "not the plant's"));
    QVERIFY(QDir().mkpath(dir->filePath("outside/empty")));
}

void TestArchiveRaces::exportRepeatedly(int rounds, const std::function<void(const QString &)> &check,
                                        const std::function<void(const QString &)> &refused)
{
    QElapsedTimer timer;
    timer.start();
    const QString zip = dir->filePath("Plant.zip");
    for (int i = 0; i < rounds && timer.elapsed() < 8000; ++i) {
        if (beforeEach)
            beforeEach();
        const Status s = ConfigArchive::exportConfiguration(conf, zip, manifestFor("Plant"));
        if (!s.ok()) {
            refused(s.error());
            continue;
        }
        const QString name = QStringLiteral("Copy%1").arg(++exported);
        const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(zip, projects, name);
        QVERIFY2(r.ok(), qPrintable(r.error));
        check(r.folder);
        QVERIFY(QDir(r.folder).removeRecursively());
    }
}

void TestArchiveRaces::swappedInLinksAreNeverFollowed_data()
{
    QTest::addColumn<QString>("inside"); // what is swapped, below the configuration
    QTest::addColumn<QString>("target"); // what the link put in its place points to, outside
    QTest::newRow("a file for a link to a file outside") << "docs/notes.txt" << "outside/secret.txt";
    QTest::newRow("a folder for a link to an empty folder") << "docs" << "outside/empty";
}

// The link and the real item trade places atomically, so that at any moment one of them stands there.
void TestArchiveRaces::swappedInLinksAreNeverFollowed()
{
#ifndef Q_OS_LINUX
    QSKIP("Trading a file for a link atomically takes renameat2, which only Linux has");
#else
    QFETCH(QString, inside);
    QFETCH(QString, target);
    const QByteArray link = QFile::encodeName(dir->filePath("outside/link"));
    QVERIFY(::symlink(QFile::encodeName(dir->filePath(target)).constData(), link.constData()) == 0);
    const QByteArray real = QFile::encodeName(conf + "/" + inside);
    Meddler meddler([&] { ::renameat2(AT_FDCWD, real.constData(), AT_FDCWD, link.constData(), RENAME_EXCHANGE); });
    int refusals = 0;
    exportRepeatedly(
        300,
        [&](const QString &folder) {
            QCOMPARE(TestSupport::readAll(folder + "/docs/notes.txt"), QByteArray("the plant's notes"));
            QVERIFY(!QFileInfo::exists(folder + "/docs/secret.txt"));
        },
        [&](const QString &error) {
            ++refusals;
            QVERIFY2(error.contains(QDir::toNativeSeparators(conf + "/" + inside) + "\""), qPrintable(error));
        });
    qInfo("%d exports, %d refused", exported + refusals, refusals);
#endif
}

void TestArchiveRaces::filesRewrittenWhileReadAreRefused()
{
    const QString file = conf + "/bin/bank.bin";
    constexpr int Size = 4 * 1024 * 1024;
    QVERIFY(TestSupport::writeFile(file, QByteArray(Size, 'a')));
    std::atomic<int> version{0};
    // The longest the writer left the file alone in the middle of a rewrite since the export began: a
    // writer that the system stops for longer than an export waits leaves a cut file that is, for that
    // time, as good as any other. The export must refuse every cut copy while the writer writes.
    std::atomic<qint64> longestPause{0};
    std::atomic<qint64> lastStep{0};
    QElapsedTimer clock;
    clock.start();
    beforeEach = [&] { longestPause = 0; };
    // The pause still going on counts as well: the writer may not have moved since.
    const auto pauseSoFar = [&] { return qMax(longestPause.load(), clock.nsecsElapsed() - lastStep.load()); };
    Meddler meddler([&] {
        QFile out(file);
        lastStep = clock.nsecsElapsed();
        const auto step = [&] {
            const qint64 now = clock.nsecsElapsed();
            longestPause = qMax(longestPause.load(), now - lastStep.load());
            lastStep = now;
        };
        const QByteArray bytes(Size, char('a' + ++version % 26));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            step();
            for (int at = 0; at < Size; at += 256 * 1024) {
                out.write(bytes.constData() + at, 256 * 1024);
                step();
            }
        }
    });
    int refusals = 0;
    int stopped = 0;
    exportRepeatedly(
        200,
        [&](const QString &folder) {
            const QByteArray got = TestSupport::readAll(folder + "/bin/bank.bin");
            if (got.size() == Size && got.count(got.at(0)) == Size)
                return;
            QVERIFY2(pauseSoFar() >= 50 * 1000 * 1000, qPrintable(QStringLiteral("a copy of %1 bytes was carried").arg(got.size())));
            ++stopped;
        },
        [&](const QString &error) {
            ++refusals;
            QVERIFY2(error.contains(QDir::toNativeSeparators(file) + "\" changed while it was read; close the program "
                                                                     "writing it and try again"),
                     qPrintable(error));
        });
    qInfo("%d exports, %d refused, %d cut while the writer was stopped", exported + refusals, refusals, stopped);
}

QTEST_GUILESS_MAIN(TestArchiveRaces)
#include "tst_archiveraces.moc"
