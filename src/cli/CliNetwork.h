#pragma once
#include "core/discovery/EthernetLink.h"

#include <QString>

// What the commands that send DCP frames share: the interface they use and how a failure of the
// link is reported.
namespace Cli {

// The named interface, or the first Ethernet interface of the machine when none is named; false
// (the failure reported on stderr, status in `status`) when there is none.
bool chooseInterface(EthernetLink &link, QString &interfaceName, int &status);

// Reports a failure of the link on stderr: one sentence that says what to do when the system does not
// allow raw frames, the system's reason otherwise. Returns 1.
int linkFailure(const EthernetLink::Error &error);

}
