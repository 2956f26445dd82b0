#include "ui/gsdml/SaveGsdml.h"

#include "core/gsdml/GsdmlWriter.h"
#include "core/shell/Globals.h"
#include "ui/common/Prompts.h"

#include <QDir>
#include <QFileInfo>

void Save_GSDML_File(QWidget *parent, Globals &globals, Prompts &prompts, const QString &fileName)
{
    // One filter entry whose pattern is the proposed name itself.
    const QString filter = QStringLiteral("PROFINET XML (*.xml) (%1)").arg(fileName);
    const QString chosen = prompts.saveFileName(parent, QString(), globals.activeConfigFolder, fileName, filter);
    if (chosen.isEmpty())
        return;

    const QString target = QDir(QFileInfo(chosen).absolutePath()).filePath(fileName);
    if (QFileInfo::exists(target)
        && prompts.confirmYesNo(parent, globals.str(1011)) != Prompts::Answer::Yes)
        return;

    // A data item of length 0 fails the schema engineering tools check the file against. The user may
    // still want the file; a configuration that cannot be read is reported by the write below.
    if (const Result<GsdmlValues> values = Read_GSDML_Values(globals); values.ok() && values->inputLength == 0
        && prompts.confirmYesNo(parent, globals.str(ZeroInputLengthQuestion)) != Prompts::Answer::Yes)
        return;

    if (const Status written = Write_GSDML_File(globals, target); !written.ok())
        prompts.error(parent, written.error());
}
