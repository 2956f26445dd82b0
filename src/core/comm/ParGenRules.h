#pragma once
#include "core/comm/ParGen.h"

#include <QList>

// The value rules the communication settings dialog applies before it saves, in their fixed order.
namespace ParGenRules {

// The field read as a whole number; anything else (empty text included) is -1.
qint64 fieldNumber(const QString &text);

// The messages of the twelve octet rules: address, mask, gateway.
inline constexpr int FirstOctetText = 540;
inline constexpr int LastOctetText = 551;

// 0 when every rule passes, else the string-table number of the first failing rule's message
// (540..543 address, 544..547 mask, 548..551 gateway when in use, 552 port, 466 console port).
int firstFailure(const ParGenFields &fields);

// Every failing rule's message number, in the same order; empty when all pass.
QList<int> failures(const ParGenFields &fields);

// Four octet fields that pass their rules as one address, host byte order.
quint32 address(const std::array<QString, 4> &octets);

}
