#include "core/shell/Globals.h"
#include "core/shell/Workspace.h"
#include "core/update/UpdateJob.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include "TestSupport.h"

// Where the workspace goes when the program runs from an installed tree rather than from its own folder.
class TestWorkspaceLayout : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // The update program's path as the launcher is handed it, in the system's own separators.
    QString native(const QString &relative) const { return QDir::toNativeSeparators(path(relative)); }
    static void touch(const QString &file)
    {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

private slots:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void aWritableProgramFolderKeepsEverythingBesideTheProgram()
    {
        QDir().mkpath(path("portable"));
        const Workspace::Layout l = Workspace::chooseLayout(path("portable"), path("home/data"));
        QVERIFY(!l.installed);
        Globals g;
        Workspace::initFolders(g, l);
        QCOMPARE(g.programFolder, path("portable"));
        QCOMPARE(g.masterFolder, path("portable/MASTER"));
        QCOMPARE(g.languageFolder, path("portable/LANGUAGE"));
        QCOMPARE(g.shippedLanguageFolder, g.languageFolder);
        QCOMPARE(g.qtTranslationsFolder, path("portable/translations"));
        const Workspace::UpdaterPlace updater = Workspace::findUpdateProgram(g);
        QCOMPARE(updater.jobFolder, path("portable"));
        QCOMPARE(updater.program, native("portable/" + UpdateJob::updateProgramName()));
        QVERIFY(!QFileInfo::exists(path("home/data")));
    }

    // Run from prefix/bin with prefix/share/tessora beside it: even a writable bin (root's /usr/bin) is
    // never turned into a workspace.
    void anInstalledTreeWritesIntoTheUsersDataFolder()
    {
        QDir().mkpath(path("usr/bin"));
        QDir().mkpath(path("usr/share/tessora/LANGUAGE"));
        const Workspace::Layout l = Workspace::chooseLayout(path("usr/bin"), path("home/data"));
        QVERIFY(l.installed);
        Globals g;
        Workspace::initFolders(g, l);
        QCOMPARE(g.programFolder, path("home/data"));
        QCOMPARE(g.projectsFolder, path("home/data/PROJECTS"));
        QCOMPARE(g.languageFolder, path("home/data/LANGUAGE"));
        QCOMPARE(g.masterFolder, path("usr/share/tessora/MASTER"));
        QCOMPARE(g.shippedLanguageFolder, path("usr/share/tessora/LANGUAGE"));
        QCOMPARE(g.qtTranslationsFolder, path("usr/share/tessora/translations"));
        QVERIFY(QFileInfo(path("home/data/PROJECTS")).isDir());
        QVERIFY(QFileInfo(path("home/data/LANGUAGE")).isDir());
        // Nothing is created where the program was installed.
        QVERIFY(!QFileInfo::exists(path("usr/bin/PROJECTS")));
        QVERIFY(!QFileInfo::exists(path("usr/bin/MASTER")));
        QVERIFY(!QFileInfo::exists(path("usr/share/tessora/MASTER")));
        QVERIFY(!QFileInfo::exists(path("home/data/MASTER")));
        // A configuration is created in the user's folder.
        QCOMPARE(Workspace::createConfiguration(g, "Plant"), 0);
        QVERIFY(QFileInfo(path("home/data/PROJECTS/Plant/bin")).isDir());
    }

    // A portable folder the user cannot write (unpacked by an administrator, or installed under Program
    // Files): the workspace moves to the user's data folder, what ships is still read from beside the
    // program.
    void aReadOnlyPortableFolderStillShipsItsFiles()
    {
        QDir().mkpath(path("ro/LANGUAGE"));
        Workspace::Layout l;
        {
            const TestSupport::UnwritableFolder readOnly(path("ro"));
            if (!readOnly.made())
                QSKIP(qPrintable(readOnly.why()));
            l = Workspace::chooseLayout(path("ro"), path("home/data"));
        }
        QVERIFY(l.installed);
        QCOMPARE(l.workspaceFolder, path("home/data"));
        QCOMPARE(l.masterFolder, path("ro/MASTER"));
        QCOMPARE(l.shippedLanguageFolder, path("ro/LANGUAGE"));
        QCOMPARE(l.qtTranslationsFolder, path("ro/translations"));
    }

    // What the folder's permissions say is not asked: a file is tried. The kernel's sysfs is such a folder
    // for root, and for Wine, which knows no permissions of folders.
    void aFolderThatTakesNoFileIsNotTheWorkspace()
    {
        const QString folder = QStringLiteral("/sys/kernel");
        if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable() || TestSupport::canCreateFileIn(folder))
            QSKIP("no folder here looks writable and takes no file (/sys/kernel does for root and under Wine)");
        const Workspace::Layout l = Workspace::chooseLayout(folder, path("home/data"));
        QVERIFY(l.installed);
        QCOMPARE(l.workspaceFolder, path("home/data"));
    }

    void theUsersLanguageFileWinsOverTheShippedOne()
    {
        QDir().mkpath(path("usr/bin"));
        touch(path("usr/share/tessora/LANGUAGE/German.lng"));
        touch(path("usr/share/tessora/LANGUAGE/Italian.lng"));
        touch(path("home/data/LANGUAGE/German.lng"));
        Globals g;
        Workspace::initFolders(g, Workspace::chooseLayout(path("usr/bin"), path("home/data")));
        QCOMPARE(Workspace::languageFolderFor(g, "German"), path("home/data/LANGUAGE"));
        QCOMPARE(Workspace::languageFolderFor(g, "Italian"), path("usr/share/tessora/LANGUAGE"));
        // Neither has it: the user's folder, where loading falls back to English.
        QCOMPARE(Workspace::languageFolderFor(g, "Polish"), path("home/data/LANGUAGE"));
    }

    // The update program is looked for in the workspace, then where it ships beside the configurator; its
    // job goes beside it where that folder takes files. Installed: usr/bin with usr/share/tessora, the
    // program shipping in usr/lib/tessora, the workspace in home/data.
    void whereTheUpdateProgramAndItsJobAre_data()
    {
        QTest::addColumn<bool>("inWorkspace");
        QTest::addColumn<bool>("shipped");
        QTest::addColumn<bool>("shippedReadOnly");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("jobFolder");
        QTest::addColumn<bool>("besideJob");
        QTest::newRow("nowhere: the workspace's named") << false << false << false << "home/data" << "home/data" << true;
        QTest::newRow("in the workspace") << true << false << false << "home/data" << "home/data" << true;
        QTest::newRow("the workspace's wins") << true << true << false << "home/data" << "home/data" << true;
        QTest::newRow("shipped, writable") << false << true << false << "usr/lib/tessora" << "usr/lib/tessora" << true;
        QTest::newRow("shipped, read-only") << false << true << true << "usr/lib/tessora" << "home/data" << false;
    }
    void whereTheUpdateProgramAndItsJobAre()
    {
        QFETCH(bool, inWorkspace);
        QFETCH(bool, shipped);
        QFETCH(bool, shippedReadOnly);
        QDir().mkpath(path("usr/bin"));
        QDir().mkpath(path("usr/share/tessora"));
        QDir().mkpath(path("usr/lib/tessora"));
        Globals g;
        Workspace::initFolders(g, Workspace::chooseLayout(path("usr/bin"), path("home/data")));
        // Looked for when an update starts: programs put there after the start are found.
        if (inWorkspace)
            touch(path("home/data/") + UpdateJob::updateProgramName());
        if (shipped)
            touch(path("usr/lib/tessora/") + UpdateJob::updateProgramName());
        std::optional<TestSupport::UnwritableFolder> readOnly;
        if (shippedReadOnly) {
            readOnly.emplace(path("usr/lib/tessora"));
            if (!readOnly->made())
                QSKIP(qPrintable(readOnly->why()));
        }
        const Workspace::UpdaterPlace updater = Workspace::findUpdateProgram(g);
        QFETCH(QString, program);
        QFETCH(QString, jobFolder);
        QFETCH(bool, besideJob);
        QCOMPARE(updater.program, native(program + '/' + UpdateJob::updateProgramName()));
        QCOMPARE(updater.found, inWorkspace || shipped);
        QCOMPARE(updater.jobFolder, path(jobFolder));
        QCOMPARE(updater.besideJob, besideJob);
    }
};

QTEST_GUILESS_MAIN(TestWorkspaceLayout)
#include "tst_workspace_layout.moc"
