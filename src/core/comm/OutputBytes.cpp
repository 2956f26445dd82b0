#include "OutputBytes.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"
#include "core/dali/XmlChildren.h"

Result<int> Count_Output_Bytes(const QString &daliAccessPath, const QString &dali2AccessPath, bool dali2Enabled)
{
    const int dali2Bytes = dali2Enabled ? 8 : 0;
    Result<int> ruleBytes = Dali2Access::readRuleBytes(dali2AccessPath);
    if (!ruleBytes)
        return ruleBytes;
    // The device file is parsed even when the rules decide, so that a broken one is never declared
    // to the controller as if it were fine.
    Result<std::optional<XmlTree::Document>> doc = XmlChildren::loadIfExists(daliAccessPath);
    if (!doc)
        return doc.status();
    if (ruleBytes.value() > 0)
        return ruleBytes.value() + dali2Bytes;

    // No input-device rule gives a position: 8 bytes per selected device.
    int devices = 0;
    if (doc.value()) {
        const XmlChildren::FirstByName children(doc.value()->firstTopLevelElement());
        for (int a = 0; a < DaliDeviceSelection::DeviceCount; ++a)
            devices += children.text(DaliAccess::deviceElementName(a)) == QLatin1String("1") ? 1 : 0;
    }
    return 8 * devices + dali2Bytes;
}
