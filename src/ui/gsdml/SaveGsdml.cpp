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

    // A data item of length 0 fails the schema engineering tools check the file against, and one longer
    // than the declared MaxInputLength fails their consistency check. The user may still want the file;
    // a configuration that cannot be read is reported by the write below.
    if (const Result<GsdmlValues> values = Read_GSDML_Values(globals); values.ok()) {
        QString question;
        if (values->inputLength == 0)
            question = globals.str(ZeroInputLengthQuestion);
        else if (values->inputLength > GsdmlDocument::MaxInputLength)
            question = globals.str(InputLengthPastLimitQuestion)
                           .arg(values->inputLength)
                           .arg(GsdmlDocument::MaxInputLength);
        if (!question.isEmpty() && prompts.confirmYesNo(parent, question) != Prompts::Answer::Yes)
            return;
    }

    if (const Status written = Write_GSDML_File(globals, target); !written.ok())
        prompts.error(parent, written.error());
}
