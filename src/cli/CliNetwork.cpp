#include "CliNetwork.h"

#include "CliCommands.h"
#include "core/common/StringTable.h"

namespace Cli {

int linkFailure(const EthernetLink::Error &e)
{
    if (e.kind == EthernetLink::Error::Kind::NoPermission || e.kind == EthernetLink::Error::Kind::NoCaptureDriver)
        return fail(StringTable::englishText(830));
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
