/*
 * Runs the Workspace functions against a real temporary directory and checks what they leave on
 * disk and in a Globals object. Before a test, init() builds fresh state and lets Workspace derive
 * the folder paths from the directory; the test then creates, opens, reopens or lists
 * configurations below the projects folder. Tables feed creation and reopening, one row per case.
 * The directory is shared by the whole suite, so cleanup() has to empty it between tests.
 */
#include "core/shell/Globals.h"
#include "core/shell/Workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestWorkspace : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The state that the Workspace calls read and change. It is replaced as a whole in init(), so
    // a configuration opened by one test is not open in the next.
    Globals m_g;

    QString projects() const { return m_g.projectsFolder; }
    // Works only after init() has set the projects folder. A failing QVERIFY leaves just this
    // helper: the failure is recorded, but the calling test goes on.
    void mkdir(const QString &relative) { QVERIFY(QDir().mkpath(projects() + "/" + relative)); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_g = Globals();
        Workspace::initFolders(m_g, m_dir.path());
        // No configuration is open yet, so the file paths start out with an empty folder in front,
        // such as "/ParGen.xml".
        Workspace::Set_Files(m_g);
    }
    void cleanup()
    {
        // This removes the directory itself too, so it is made again under the same path.
        // isValid() in init() only tells whether the directory was created at first and would not
        // notice its absence.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void initFoldersCreatesTheThreeFolders()
    {
        for (const char *name : {"MASTER", "PROJECTS", "LANGUAGE"})
            QVERIFY2(QFileInfo(m_dir.filePath(name)).isDir(), name);
        QCOMPARE(m_g.projectsFolder, m_dir.path() + "/PROJECTS");
        // Nothing else: no settings file, no configuration.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);
    }

    void setFilesFollowsTheOpenConfiguration()
    {
        QCOMPARE(m_g.parGenPath, QString("/ParGen.xml"));
        QCOMPARE(m_g.knxAccessPath, QString("/KNX_SetAccess.xml"));
        // Creating also opens the configuration and renews the file paths; no separate Set_Files
        // call is needed before the checks below.
        QCOMPARE(Workspace::createConfiguration(m_g, "Plant"), 0);
        const QString folder = projects() + "/Plant";
        QCOMPARE(m_g.parGenPath, folder + "/ParGen.xml");
        QCOMPARE(m_g.daliAccessPath, folder + "/DALI_Access.xml");
        QCOMPARE(m_g.dali2AccessPath, folder + "/DALI2_Access.xml");
        QCOMPARE(m_g.modbusTcpMasterAccessPath, folder + "/ModbusTCPM_SetAccess.xml");
        QCOMPARE(m_g.dmxDefaultValuesPath, folder + "/DMX_Default_Values.xml");
        QCOMPARE(m_g.bacnetMasterAccessPath, folder + "/BACnet_Master_Access.xml");
        QCOMPARE(m_g.modbusMasterAccessPath, folder + "/ModbusM_SetAccess.xml");
        QCOMPARE(m_g.snmpTrapPath, folder + "/SNMP_Trap.xml");
        QCOMPARE(m_g.canReceiveFramesPath, folder + "/CAN_Rec_Frames.xml");
        QCOMPARE(m_g.canSendFramesPath, folder + "/CAN_Send_Frames.xml");
        QCOMPARE(m_g.pdoCanopenPath, folder + "/PDO_CANopen.xml");
        QCOMPARE(m_g.sdoClientCanopenPath, folder + "/SDO_Client_CANopen.xml");
        QCOMPARE(m_g.sdoServerCanopenPath, folder + "/SDO_Server_CANopen.xml");
    }

    void createConfiguration_data()
    {
        // The folders in "existing" are made first. "createdFolder" is relative to the projects
        // folder, uses forward slashes, and is empty where creation is refused.
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("createdFolder");
        QTest::newRow("plain") << QStringList() << "Plant" << 0 << "Plant";
        QTest::newRow("blanks kept") << QStringList() << "Plant  Hall 3" << 0 << "Plant  Hall 3";
        // A name that no list would show as it is, or the Open dialog not at all.
        QTest::newRow("leading and trailing blank") << QStringList() << " Plant " << 111 << "";
        QTest::newRow("leading dot") << QStringList() << ".Plant" << 111 << "";
        // The rule holds for the components after the first as well: "Plant" is fine and exists,
        // but ".Hall" is refused.
        QTest::newRow("leading dot below existing") << QStringList{"Plant"} << "Plant\\.Hall" << 111 << "";
        QTest::newRow("line break") << QStringList() << "Plant\r\nHall" << 111 << "";
        QTest::newRow("control character") << QStringList() << QString("Plant\x01") << 111 << "";
        QTest::newRow("right-to-left override") << QStringList() << QString::fromUtf8("Plant\u202Efdp") << 111 << "";
        QTest::newRow("empty") << QStringList() << "" << 107 << "";
        QTest::newRow("exists") << QStringList{"Plant"} << "Plant" << 106 << "";
        QTest::newRow("below existing, backslash") << QStringList{"Plant"} << "Plant\\Hall" << 0 << "Plant/Hall";
        QTest::newRow("below existing, slash") << QStringList{"Plant"} << "Plant/Hall" << 0 << "Plant/Hall";
        // Missing parents are not made along the way: without "Plant" the same name that succeeds
        // above yields 105.
        QTest::newRow("below missing") << QStringList() << "Plant\\Hall" << 105 << "";
        // This also starts with a dot, yet the result is 105 and not 111: a parent component
        // counts as a bad path before the leading dot counts as a bad name.
        QTest::newRow("parent component") << QStringList() << ".." << 105 << "";
        // From PROJECTS/Plant the two steps up lead to the test directory itself, so the folder
        // would be "Evil" beside PROJECTS. The test looks for it there.
        QTest::newRow("escape through parent") << QStringList{"Plant"} << "Plant\\..\\..\\Evil" << 105 << "";
        QTest::newRow("dot component") << QStringList{"Plant"} << "Plant/./Hall" << 105 << "";
        QTest::newRow("absolute") << QStringList() << QDir::tempPath() + "/evil" << 105 << "";
        QTest::newRow("root backslash") << QStringList() << "\\evil" << 105 << "";
        // On Windows this means a path relative to the current folder of drive C, although it
        // holds no separator. The same result is expected on other systems.
        QTest::newRow("drive letter") << QStringList() << "C:evil" << 105 << "";
    }
    void createConfiguration()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(int, result);
        QFETCH(QString, createdFolder);
        for (const QString &e : existing)
            mkdir(e);
        // Taken after the existing folders are made. It lists the top level only, where a folder
        // that got out of PROJECTS by one step would show up.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        QCOMPARE(Workspace::createConfiguration(m_g, name), result);
        if (result == 0) {
            const QString folder = projects() + "/" + createdFolder;
            // The name stays as typed while the folder is normalized: "Plant\Hall" keeps its
            // backslash here, but the folder ends in "Plant/Hall".
            QCOMPARE(m_g.activeConfigName, name);
            QCOMPARE(m_g.activeConfigFolder, folder);
            // Only the empty bin folder is made.
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"bin"});
            QVERIFY(QDir(folder + "/bin").isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        } else {
            // Nothing was open before the call, so a refused name must leave both fields empty and
            // not half set.
            QVERIFY(m_g.activeConfigFolder.isEmpty());
            QVERIFY(m_g.activeConfigName.isEmpty());
            QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
            QVERIFY(!QFileInfo::exists(QDir::tempPath() + "/evil"));
            QVERIFY(!QFileInfo::exists(m_dir.path() + "/Evil"));
        }
    }

    void reopen_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<bool>("open");
        QTest::newRow("exists") << "Plant" << true << true;
        QTest::newRow("deleted") << "Plant" << false << false;
        // An empty name joined to the projects folder would give that folder itself, which exists.
        // It must still not count as a configuration.
        QTest::newRow("none") << "" << false << false;
        // MASTER does exist, made by initFolders; false only means that the test makes no folder.
        // The refusal therefore rests on where the folder lies, not on its absence.
        QTest::newRow("outside the projects") << "../MASTER" << false << false;
    }
    void reopen()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, folderExists);
        QFETCH(bool, open);
        if (folderExists)
            mkdir(remembered);
        // Only the name is set, and the folder is still empty from init(), so reopen() has to
        // derive it.
        m_g.activeConfigName = remembered;
        Workspace::reopen(m_g);
        QCOMPARE(m_g.configurationOpen(), open);
        QCOMPARE(m_g.activeConfigName, remembered); // kept for the settings file either way
        if (open)
            QCOMPARE(m_g.activeConfigFolder, projects() + "/" + remembered);
    }

    void listingSkipsFilesAndHiddenFolders()
    {
        mkdir("Beta");
        mkdir("alpha");
        mkdir(".hidden");
        QFile file(projects() + "/notes.txt");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QStringList names = Workspace::Load_Existing_Configuration(projects());
        // The order of the listing is not part of the check. This sort respects letter case, which
        // puts "Beta" before "alpha".
        names.sort();
        QCOMPARE(names, (QStringList{"Beta", "alpha"}));
        QVERIFY(Workspace::Load_Existing_Configuration(m_dir.filePath("missing")).isEmpty());
    }

    void searchIgnoresLetterCase()
    {
        const QStringList names{"Hall", "PLANT", "plant"};
        // No entry is spelled "Plant". Both 1 and 2 match when case is ignored, and the first of
        // them is returned.
        QCOMPARE(Workspace::Search_Open_Conf(names, "Plant"), 1);
        QCOMPARE(Workspace::Search_Open_Conf(names, "hall"), 0);
        QCOMPARE(Workspace::Search_Open_Conf(names, "Other"), -1);
        QCOMPARE(Workspace::Search_Open_Conf({}, ""), -1);
    }

    void openingAnEmptyNameClosesTheConfiguration()
    {
        QCOMPARE(Workspace::createConfiguration(m_g, "Plant"), 0);
        Workspace::openConfiguration(m_g, QString());
        QVERIFY(!m_g.configurationOpen());
        QVERIFY(m_g.activeConfigName.isEmpty());
        // Closing must renew the file paths too, or they would still point into the closed
        // configuration's folder.
        QCOMPARE(m_g.parGenPath, QString("/ParGen.xml"));
        Workspace::openConfiguration(m_g, "Plant");
        QCOMPARE(Workspace::openFolderName(m_g), QString("Plant"));
    }
};

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
