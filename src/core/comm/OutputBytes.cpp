#include "OutputBytes.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"
#include "core/dali/XmlChildren.h"

namespace {

int countFrom(int ruleBytes, const XmlChildren::LoadedFile &daliAccess, bool dali2Enabled)
{
    const int dali2Bytes = dali2Enabled ? 8 : 0;
    if (ruleBytes > 0)
        return ruleBytes + dali2Bytes;
    // No input-device rule gives a position: 8 bytes per selected device.
    return 8 * DaliAccess::imageSelection(daliAccess).selectedCount() + dali2Bytes;
}

}

Result<int> Count_Output_Bytes(const XmlChildren::LoadedFile &daliAccess, const XmlChildren::LoadedFile &dali2Access,
                               bool dali2Enabled)
{
    const Result<int> ruleBytes = Dali2Access::ruleBytes(dali2Access);
    if (!ruleBytes)
        return ruleBytes;
    return countFrom(ruleBytes.value(), daliAccess, dali2Enabled);
}

Result<int> Count_Output_Bytes(const QString &daliAccessPath, const QString &dali2AccessPath, bool dali2Enabled)
{
    const Result<int> ruleBytes = Dali2Access::readRuleBytes(dali2AccessPath);
    if (!ruleBytes)
        return ruleBytes;
    // The device file is parsed even when the rules decide, so that a broken one is never declared
    // to the controller as if it were fine.
    const Result<XmlChildren::LoadedFile> devices = XmlChildren::load(daliAccessPath);
    if (!devices)
        return devices.status();
    return countFrom(ruleBytes.value(), devices.value(), dali2Enabled);
}
