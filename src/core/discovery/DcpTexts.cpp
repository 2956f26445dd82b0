#include "core/discovery/DcpTexts.h"

#include "core/text/StringTable.h"
#include "core/discovery/GatewayIdentity.h"

namespace DcpTexts {

namespace {

constexpr int FirstBlockErrorText = 874; // block errors 1 to 6, in their order
constexpr int NotSetText = 885;
constexpr int SetText = 886;
constexpr int SetByDhcpText = 887;
constexpr int UnknownStateText = 888;
constexpr int ConflictText = 889;
constexpr int WithoutNameText = 855;

}

QString blockError(quint8 code, const StringTable &strings)
{
    if (code >= Dcp::ErrorOptionNotSupported && code <= Dcp::ErrorInOperation)
        return strings.at(FirstBlockErrorText + code - Dcp::ErrorOptionNotSupported);
    return strings.at(OtherBlockError).arg(code);
}

QString addressState(const Dcp::Device &d, const StringTable &strings)
{
    if (!d.hasIp)
        return QString();
    QString state;
    switch (Dcp::addressState(d)) {
    case Dcp::AddressState::NotSet: state = strings.at(NotSetText); break;
    case Dcp::AddressState::Set: state = strings.at(SetText); break;
    case Dcp::AddressState::SetByDhcp: state = strings.at(SetByDhcpText); break;
    case Dcp::AddressState::Unknown:
        state = strings.at(UnknownStateText).arg(QStringLiteral("0x%1").arg(d.ipInfo & 0x7F, 2, 16, QLatin1Char('0')));
        break;
    }
    // An address set before the name: the device answered the Set, but does not use the address yet.
    if (Dcp::addressUsable(d) && !Dcp::addressActive(d))
        state = strings.at(WithoutNameText).arg(state);
    return Dcp::addressConflict(d) ? strings.at(ConflictText).arg(state) : state;
}

QString notOurGateway(const Dcp::Device &device, const StringTable &strings)
{
    return GatewayIdentity::isGateway(device) ? QString() : strings.at(NotOurGateway);
}

QString currentName(const Dcp::Device &d, const StringTable &strings)
{
    if (d.nameOfStation.isEmpty())
        return strings.at(WithoutName);
    return QLatin1Char('"') + d.nameOfStation + QLatin1Char('"');
}

}
