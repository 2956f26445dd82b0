#include "CliNetwork.h"

#include "CliCommands.h"
#include "core/text/StringTable.h"
#include "core/discovery/RawFramesAdvice.h"

namespace Cli {

int linkFailure(const EthernetLink::Error &e)
{
    if (e.kind == EthernetLink::Error::Kind::NoPermission)
        return fail(StringTable::englishText(RawFramesAdviceText));
    // What is missing, by name, when the capture driver is not there or is not the one we need.
    if (e.kind == EthernetLink::Error::Kind::IncompleteCaptureDriver)
        return fail(StringTable::englishText(853).arg(e.detail));
    if (e.kind == EthernetLink::Error::Kind::NoCaptureDriver)
        return fail(e.detail.isEmpty() ? StringTable::englishText(NpcapMissingText)
                                       : StringTable::englishText(NpcapMissingText) + QStringLiteral(" (%1)").arg(e.detail));
    return fail(e.detail);
}

bool chooseInterface(EthernetLink &link, QString &interfaceName, int &status)
{
    if (!interfaceName.isEmpty())
        return true;
    EthernetLink::Error error;
    const QList<EthernetLink::Interface> all = link.interfaces(error);
    if (!error.ok()) {
        status = linkFailure(error);
        return false;
    }
    if (all.isEmpty()) {
        status = fail(QStringLiteral("no Ethernet interface to search on"));
        return false;
    }
    interfaceName = all.first().name;
    return true;
}

}
