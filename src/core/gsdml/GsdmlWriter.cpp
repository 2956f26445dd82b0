#include "GsdmlWriter.h"

#include "core/comm/OutputBytes.h"
#include "core/comm/ParGen.h"
#include "core/files/FileWriter.h"
#include "core/text/TextRules.h"
#include "core/shell/Globals.h"

#include <QDir>

Result<GsdmlValues> Read_GSDML_Values(const Globals &globals)
{
    GsdmlValues values;
    values.outputLength = 132;

    const Result<ParGenGsdmlValues> parGen = ParGen::readForGsdml(globals.parGenPath);
    if (!parGen.ok())
        return parGen.status();
    // Without ParGen.xml the DALI files are not looked at: no name, no input data.
    if (parGen->fileFound) {
        const Result<int> inputBytes
            = Count_Output_Bytes(globals.daliAccessPath, globals.dali2AccessPath, parGen->daliEnableDali2);
        if (!inputBytes.ok())
            return inputBytes.status();
        values.nameOfStation = parGen->nameOfStation;
        values.inputLength = *inputBytes;
    }

    if (TextRules::trim(values.nameOfStation).isEmpty())
        values.nameOfStation = QStringLiteral("SERIAL");
    return values;
}

Status Write_GSDML_File(const Globals &globals, const QString &path)
{
    for (const QString &input : {globals.parGenPath, globals.daliAccessPath, globals.dali2AccessPath}) {
        if (!input.isEmpty() && FileWriter::sameTarget(path, input))
            return Status::failure(QStringLiteral("The output \"%1\" is one of the configuration's own files; it is "
                                                  "not replaced.")
                                       .arg(QDir::toNativeSeparators(path)));
    }
    // Everything is read before the file is touched, so a reading failure leaves no file behind.
    const Result<GsdmlValues> values = Read_GSDML_Values(globals);
    if (!values.ok())
        return values.status();
    return FileWriter::writeAtomically(path, GsdmlDocument::compose(*values));
}
