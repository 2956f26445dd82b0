// The device search: the configuration's name of station and address for the chosen device in one
// confirmed step, the name first.
#include "ui/update/TFDeviceSearch.h"

#include "core/comm/AddressRules.h"
#include "core/comm/ParGen.h"
#include "core/comm/ParGenRules.h"
#include "core/comm/StationName.h"
#include "core/discovery/DcpTexts.h"
#include "core/shell/Globals.h"
#include "ui/common/Prompts.h"

#include <QLabel>

// The values of the configuration as saved; the first rule they break is said and nothing is sent.
// The question names both values and the device, and what the single assign dialogs would add.
void TFDeviceSearch::Btn_Assign_BothClick()
{
    const int row = selectedRow();
    if (m_busy || row < 0)
        return;
    const Dcp::Device device = m_devices[row];
    const Result<ParGenFields> read = ParGen::readForDialog(m_globals.parGenPath);
    if (!read.ok()) {
        m_prompts.error(this, read.error());
        return;
    }
    const ParGenFields &f = read.value();
    if (const StationName::Fault fault = StationName::check(f.nameOfStation); fault != StationName::Fault::None) {
        m_prompts.error(this, m_globals.str(DcpTexts::NameRefused) + QLatin1Char('\n')
                                  + StationName::faultText(fault, m_globals.strings));
        return;
    }
    if (const int rule = ParGenRules::firstFailure(f); rule >= ParGenRules::FirstOctetText
                                                       && rule <= ParGenRules::LastOctetText) {
        m_prompts.error(this, m_globals.str(rule));
        return;
    }
    if (const AddressRules::Fault fault = AddressRules::check(f); fault != AddressRules::Fault::None) {
        m_prompts.error(this, m_globals.str(AddressRules::CannotAssign) + QLatin1Char('\n')
                                  + AddressRules::faultText(fault, m_globals.strings));
        return;
    }
    const QString name = f.nameOfStation;
    const quint32 ip = ParGenRules::address(f.ip);
    const quint32 mask = ParGenRules::address(f.subnetMask);
    const quint32 gateway = f.gatewayInUse ? ParGenRules::address(f.gateway) : 0;

    QString question = m_globals.str(DcpTexts::NameAndAddressQuestion)
                           .arg(name, Dcp::ipText(ip), Dcp::ipText(mask),
                                gateway ? Dcp::ipText(gateway) : m_globals.str(DcpTexts::NoGateway),
                                Dcp::macText(device.mac), DcpTexts::currentName(device, m_globals.strings));
    if (const QString foreign = DcpTexts::notOurGateway(device, m_globals.strings); !foreign.isEmpty())
        question += QStringLiteral("\n\n") + foreign;
    QStringList nameHeld;
    QStringList addressHeld;
    for (const Dcp::Device &d : m_devices) {
        if (d.mac == device.mac)
            continue;
        if (d.nameOfStation == name)
            nameHeld << Dcp::macText(d.mac);
        if (d.hasIp && d.ip == ip)
            addressHeld << Dcp::macText(d.mac);
    }
    if (!nameHeld.isEmpty())
        question += QStringLiteral("\n\n") + m_globals.str(DcpTexts::NameHeldByAnother).arg(nameHeld.join(QStringLiteral(", ")));
    if (!addressHeld.isEmpty())
        question += QStringLiteral("\n\n") + m_globals.str(DcpTexts::AddressHeldByAnother).arg(addressHeld.join(QStringLiteral(", ")));
    if (m_prompts.confirmYesNo(this, question) != Prompts::Answer::Yes)
        return;

    DcpDiscovery::SetResult result;
    bool named = false;
    if (!whileBusy([&](DcpDiscovery &discovery) {
            result = discovery.setNameOfStation(m_interface, device.mac, name, Dcp::Storage::Permanent, m_setTimeoutMs);
            // The address only after the name was taken: a device without a name would not use it.
            named = result.error.ok() && result.outcome == DcpDiscovery::SetResult::Outcome::Done;
            if (named)
                result = discovery.setIpParameters(m_interface, device.mac, ip, mask, gateway, Dcp::Storage::Permanent,
                                                   m_setTimeoutMs);
        }, Leaving::AfterTheAnswer))
        return;
    afterSet(row, result, name, DcpTexts::SetDone);
    // The device took the name but not the address: its row shows the name it holds now, the status
    // line keeps the refusal.
    const bool addressTaken = result.error.ok() && result.outcome == DcpDiscovery::SetResult::Outcome::Done;
    if (named && !addressTaken && result.error.ok() && isVisible()) {
        const QString refusal = L_Status->text();
        refreshRow(row, name, 0);
        L_Status->setText(refusal);
    }
}
