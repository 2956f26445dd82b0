#pragma once
#include "core/common/Result.h"
#include "core/gsdml/GsdmlDocument.h"

#include <QString>

struct Globals;

// The GSDML device description of the open configuration, made afresh from ParGen.xml and the DALI
// files at every write. The configuration itself is never modified.

// N from PROFINET_NAME_STA ("SERIAL" when blank after trimming), I from the output byte count with DALI-2
// as ParGen.xml says, O always 132. Without ParGen.xml: "SERIAL", 0, 132. Fails with the reader's
// message when a file that is there cannot be read.
Result<GsdmlValues> Read_GSDML_Values(const Globals &globals);

// Reads the values first, then writes the whole file at path, replacing any file there. On failure
// nothing is created and an existing file is left as it was.
Status Write_GSDML_File(const Globals &globals, const QString &path);
