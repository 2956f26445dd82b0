#pragma once
#include "core/common/Result.h"

#include <QString>

namespace XmlChildren {
struct LoadedFile;
}

// Number of bytes the gateway sends to the PROFINET controller: the highest enabled input-device rule
// position + 1 when there is one, else 8 per selected DALI device; plus 8 with DALI-2 on.
// Fails when DALI2_Access.xml is there but cannot be read or lacks DALI2_Access / DALI2_SetAccess_Rules,
// and when DALI_Access.xml is there but cannot be read (even if the rules decide). A missing file counts
// as empty.
Result<int> Count_Output_Bytes(const QString &daliAccessPath, const QString &dali2AccessPath, bool dali2Enabled);

// The same count over files already loaded.
Result<int> Count_Output_Bytes(const XmlChildren::LoadedFile &daliAccess, const XmlChildren::LoadedFile &dali2Access,
                               bool dali2Enabled);
