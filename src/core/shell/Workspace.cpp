#include "core/shell/Workspace.h"
#include "core/files/FolderNames.h"
#include "core/files/Leftovers.h"
#include "core/update/UpdateJob.h"
#include "InstallPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace Workspace {

namespace {

QString join(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name;
}

// Whether this user can create files in the folder, found by creating one: QFileInfo::isWritable() asks
// for the read-only attribute only on Windows, which says nothing of a folder there (the access rights
// of Program Files do).
bool canCreateFilesIn(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    // Of the program's own naming, so that one a killed start left is removed by the next.
    QTemporaryFile probe(join(folder, QLatin1String(Leftovers::Marker) + QStringLiteral("write-test-XXXXXX")));
    return probe.open();
}

}

Layout portableLayout(const QString &programFolder)
{
    Layout l;
    l.workspaceFolder = programFolder;
    l.masterFolder = join(programFolder, QStringLiteral("MASTER"));
    l.shippedLanguageFolder = join(programFolder, QStringLiteral("LANGUAGE"));
    l.updateProgramFolder = programFolder;
    l.qtTranslationsFolder = join(programFolder, QStringLiteral("translations"));
    return l;
}

Layout chooseLayout(const QString &executableFolder, const QString &userDataFolder)
{
    const QString shared = QDir::cleanPath(join(executableFolder, QStringLiteral(TESSORA_INSTALL_DATA_FROM_BIN)));
    const bool installedTree = QFileInfo(shared).isDir();
    if (!installedTree && canCreateFilesIn(executableFolder))
        return portableLayout(executableFolder);
    // A portable folder that cannot be written still ships its LANGUAGE, MASTER and update program.
    const Layout shipped = installedTree ? Layout{QString(), join(shared, QStringLiteral("MASTER")),
                                                  join(shared, QStringLiteral("LANGUAGE")),
                                                  QDir::cleanPath(join(executableFolder,
                                                                       QStringLiteral(TESSORA_INSTALL_LIBEXEC_FROM_BIN))),
                                                  join(shared, QStringLiteral("translations")), true}
                                         : portableLayout(executableFolder);
    Layout l = shipped;
    l.installed = true;
    l.workspaceFolder = userDataFolder;
    return l;
}

void initFolders(Globals &g, const QString &programFolder)
{
    initFolders(g, portableLayout(programFolder));
}

void initFolders(Globals &g, const Layout &layout)
{
    g.programFolder = layout.workspaceFolder;
    g.masterFolder = layout.masterFolder;
    g.projectsFolder = join(layout.workspaceFolder, QStringLiteral("PROJECTS"));
    g.languageFolder = join(layout.workspaceFolder, QStringLiteral("LANGUAGE"));
    g.shippedLanguageFolder = layout.shippedLanguageFolder;
    g.updateProgramFolder = layout.updateProgramFolder;
    g.qtTranslationsFolder = layout.qtTranslationsFolder;
    // The user's data folder may not exist yet on a first start.
    if (layout.installed)
        QDir().mkpath(layout.workspaceFolder);
    QStringList created{g.projectsFolder, g.languageFolder};
    if (!layout.installed)
        created.prepend(g.masterFolder);
    for (const QString &folder : created) {
        if (!QFileInfo(folder).isDir())
            QDir().mkdir(folder);
    }
    // What a stopped save of the settings or a killed import left.
    Leftovers::removeDead(g.programFolder);
    Leftovers::removeDead(g.projectsFolder);
}

UpdaterPlace findUpdateProgram(const Globals &g)
{
    const QString name = UpdateJob::updateProgramName();
    UpdaterPlace place;
    place.program = UpdateJob::updateProgramPath(g.programFolder);
    place.jobFolder = g.programFolder;
    if (QFileInfo(place.program).isFile()) {
        place.found = true;
        return place;
    }
    const QString shipped = g.updateProgramFolder;
    if (shipped.isEmpty() || QDir(shipped) == QDir(g.programFolder)
        || !QFileInfo(join(shipped, name)).isFile())
        return place;
    place.program = UpdateJob::updateProgramPath(shipped);
    place.found = true;
    if (canCreateFilesIn(shipped))
        place.jobFolder = shipped;
    else
        place.besideJob = false;
    return place;
}

QString languageFolderFor(const Globals &g, const QString &languageName)
{
    const QString file = languageName + QStringLiteral(".lng");
    if (g.shippedLanguageFolder.isEmpty() || g.shippedLanguageFolder == g.languageFolder
        || QFileInfo(join(g.languageFolder, file)).isFile()
        || !QFileInfo(join(g.shippedLanguageFolder, file)).isFile())
        return g.languageFolder;
    return g.shippedLanguageFolder;
}

void Set_Files(Globals &g)
{
    // With no configuration open the paths are bare names below the root; the step guard keeps them unused.
    const QString base = g.activeConfigFolder;
    auto file = [&base](const char *name) { return base + QLatin1Char('/') + QLatin1String(name); };
    g.parGenPath = file("ParGen.xml");
    g.daliAccessPath = file("DALI_Access.xml");
    g.dali2AccessPath = file("DALI2_Access.xml");
    g.modbusTcpMasterAccessPath = file("ModbusTCPM_SetAccess.xml");
    g.dmxDefaultValuesPath = file("DMX_Default_Values.xml");
    g.bacnetMasterAccessPath = file("BACnet_Master_Access.xml");
    g.modbusMasterAccessPath = file("ModbusM_SetAccess.xml");
    g.snmpTrapPath = file("SNMP_Trap.xml");
    g.canReceiveFramesPath = file("CAN_Rec_Frames.xml");
    g.canSendFramesPath = file("CAN_Send_Frames.xml");
    g.pdoCanopenPath = file("PDO_CANopen.xml");
    g.sdoClientCanopenPath = file("SDO_Client_CANopen.xml");
    g.sdoServerCanopenPath = file("SDO_Server_CANopen.xml");
    g.knxAccessPath = file("KNX_SetAccess.xml");
}

void reopen(Globals &g)
{
    g.activeConfigFolder.clear();
    if (g.activeConfigName.isEmpty() || !FolderNames::staysInside(g.activeConfigName))
        return;
    const QString folder = join(g.projectsFolder, FolderNames::localName(g.activeConfigName));
    if (QFileInfo(folder).isDir()) {
        g.activeConfigFolder = folder;
        // What a stopped save of one of its files left.
        Leftovers::removeDead(folder);
        Leftovers::removeDead(join(folder, QStringLiteral("bin")));
    }
}

int checkNewName(const QString &projectsFolder, const QString &name, QString *folder)
{
    if (name.isEmpty())
        return 107;
    if (!FolderNames::staysInside(name))
        return 105;
    if (!FolderNames::isFitName(name))
        return 111;
    const QString path = join(projectsFolder, FolderNames::localName(name));
    if (QFileInfo(path).isDir())
        return 106;
    if (folder)
        *folder = path;
    return 0;
}

int createConfiguration(Globals &g, const QString &name)
{
    QString folder;
    if (const int failure = checkNewName(g.projectsFolder, name, &folder))
        return failure;
    Leftovers::removeDead(QFileInfo(folder).absolutePath());
    // One level only: a name with a separator needs its parent configuration to exist already.
    if (!QDir().mkdir(folder))
        return 105;
    QDir().mkpath(join(folder, QStringLiteral("bin")));
    g.activeConfigName = name;
    g.activeConfigFolder = folder;
    Set_Files(g);
    return 0;
}

QStringList Load_Existing_Configuration(const QString &projectsFolder)
{
    // No QDir::Hidden and no QDir::System: those folders are skipped; the order stays the file system's.
    // An import's folder is hidden by its dot on Linux only: it is skipped by its name on both systems.
    QStringList names = QDir(projectsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.removeIf([](const QString &name) { return Leftovers::isOwnName(name); });
    return names;
}

int Search_Open_Conf(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString openFolderName(const Globals &g)
{
    if (g.activeConfigFolder.isEmpty())
        return QString();
    return g.activeConfigFolder.mid(g.projectsFolder.size() + 1);
}

void openConfiguration(Globals &g, const QString &name)
{
    g.activeConfigName = name;
    g.activeConfigFolder = name.isEmpty() ? QString() : join(g.projectsFolder, name);
    Set_Files(g);
}

}
