#pragma once
#include "core/common/Result.h"

#include <QDomDocument>
#include <QString>

// What the update program is asked to do: the device, and which images it writes into it.
struct UpdateJob {
    // Index of the update option list, in the order the dialog shows the options.
    enum Option { FirmwareAndConfiguration = 0, Firmware = 1, Configuration = 2 };

    QString deviceAddress; // the four address fields joined with ".", as typed
    int updateOption = FirmwareAndConfiguration;
    bool readBack = true;
    QString firmwareImagePath;
    QString configurationImagePath;

    bool writesFirmware() const { return updateOption == FirmwareAndConfiguration || updateOption == Firmware; }
    bool writesConfiguration() const
    {
        return updateOption == FirmwareAndConfiguration || updateOption == Configuration;
    }

    // The workspace files a job names.
    static QString jobFilePath(const QString &programFolder);
    static QString updateProgramName();
    static QString updateProgramPath(const QString &programFolder);
    static QString firmwareImageFor(const QString &masterFolder);
    static QString configurationImageFor(const QString &activeConfigFolder);

    // The job document, built from scratch.
    QDomDocument toDocument() const;
};

// Writes the job document to ProgramFolder/Ethernet_Update.xml, replacing an earlier job. A failed write
// leaves the earlier file as it was and returns the writer's message.
Status Compile_XML_Parameter(const UpdateJob &job, const QString &programFolder);
