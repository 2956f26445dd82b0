#pragma once
#include "core/text/StringTable.h"
#include <QString>

// The state every window reads, for the whole run. Touched only on the user-interface thread.
struct Globals {
    static constexpr const char *ProgramVersion = "1.301";
    static constexpr const char *DefaultDeviceAddress = "192.168.2.205";
    static constexpr const char *DefaultLanguage = "English";

    StringTable strings;

    QString programFolder;
    QString masterFolder;
    QString projectsFolder;
    QString languageFolder;
    // What ships with the program: beside it in the portable layout (the same folders as above), in the
    // installed data folder when the program's own folder is not the workspace.
    QString shippedLanguageFolder;
    QString updateProgramFolder;
    // Qt's own translations (qtbase_de.qm, ...), beside the program or in the installed data folder.
    QString qtTranslationsFolder;

    QString activeConfigName;
    QString activeConfigFolder; // empty: no configuration open

    // The configuration's file set, recomputed by Set_Files.
    QString parGenPath;
    QString daliAccessPath;
    QString dali2AccessPath;
    QString modbusTcpMasterAccessPath;
    QString dmxDefaultValuesPath;
    QString bacnetMasterAccessPath;
    QString modbusMasterAccessPath;
    QString snmpTrapPath;
    QString canReceiveFramesPath;
    QString canSendFramesPath;
    QString pdoCanopenPath;
    QString sdoClientCanopenPath;
    QString sdoServerCanopenPath;
    QString knxAccessPath;

    QString lastDeviceAddress = QString::fromLatin1(DefaultDeviceAddress);
    QString languageName = QString::fromLatin1(DefaultLanguage);
    bool enableInternet = false;
    bool checkUpdateAtStart = false;
    bool enterJumpsToNextField = false;
    bool doubleClickAutoSize = false;

    QString mainTitle;
    QString softwareCode;
    QString softwareDescription;

    bool configurationOpen() const { return !activeConfigFolder.isEmpty(); }
    QString str(int number) const { return strings.at(number); }
};
