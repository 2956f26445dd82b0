// The device search: the Set requests to the chosen device (Blink, name of station, address, factory
// reset) and what the window shows after them.
#include "ui/update/TFDeviceSearch.h"

#include "core/discovery/DcpTexts.h"
#include "core/discovery/GatewayIdentity.h"
#include "core/shell/Globals.h"
#include "ui/common/Prompts.h"
#include "ui/update/DeviceTable.h"
#include "ui/update/TFAssignAddress.h"
#include "ui/update/TFAssignName.h"

#include <QLabel>
#include <QTableWidget>

void TFDeviceSearch::Btn_BlinkClick()
{
    const Dcp::Device *d = selectedDevice();
    if (m_busy || !d)
        return;
    const MacAddress mac = d->mac;
    DcpDiscovery::SetResult blink;
    if (!whileBusy([&](DcpDiscovery &discovery) { blink = discovery.signal(m_interface, mac); }))
        return;
    if (!blink.error.ok())
        showFailure(blink.error);
    else if (blink.outcome == DcpDiscovery::SetResult::Outcome::NoAnswer)
        m_prompts.warning(this, m_globals.str(836));
    else if (blink.outcome == DcpDiscovery::SetResult::Outcome::Refused)
        m_prompts.warning(this, m_globals.str(831));
}

bool TFDeviceSearch::prepareSet(DcpSetDialog *dialog, int &row)
{
    row = selectedRow();
    if (m_busy || row < 0)
        return false;
    dialog->setDevice(m_devices[row], m_devices);
    return dialog->exec() == QDialog::Accepted;
}

void TFDeviceSearch::Btn_Assign_NameClick()
{
    int row = -1;
    if (!prepareSet(m_assignName, row))
        return;
    const Dcp::Device device = m_devices[row];
    const QString name = m_assignName->name();
    DcpDiscovery::SetResult result;
    if (!whileBusy([&](DcpDiscovery &discovery) {
            result = discovery.setNameOfStation(m_interface, device.mac, name, m_assignName->storage(), m_setTimeoutMs);
        }, Leaving::AfterTheAnswer))
        return;
    afterSet(row, result, name, DcpTexts::SetDone);
}

void TFDeviceSearch::Btn_Assign_AddressClick()
{
    int row = -1;
    if (!prepareSet(m_assignAddress, row))
        return;
    const Dcp::Device device = m_devices[row];
    DcpDiscovery::SetResult result;
    if (!whileBusy([&](DcpDiscovery &discovery) {
            result = discovery.setIpParameters(m_interface, device.mac, m_assignAddress->ip(), m_assignAddress->mask(),
                                               m_assignAddress->gateway(), m_assignAddress->storage(), m_setTimeoutMs);
        }, Leaving::AfterTheAnswer))
        return;
    afterSet(row, result, device.nameOfStation, DcpTexts::SetDone);
}

void TFDeviceSearch::Btn_ResetClick()
{
    const int row = selectedRow();
    if (m_busy || row < 0)
        return;
    const Dcp::Device device = m_devices[row];
    QString question = m_globals.str(DcpTexts::ResetQuestion)
                           .arg(Dcp::macText(device.mac), DcpTexts::currentName(device, m_globals.strings));
    if (!GatewayIdentity::isGateway(device))
        question += QStringLiteral("\n\n") + m_globals.str(DcpTexts::NotOurGateway);
    if (m_prompts.confirmYesNo(this, question) != Prompts::Answer::Yes)
        return;
    DcpDiscovery::SetResult result;
    if (!whileBusy([&](DcpDiscovery &discovery) {
            result = discovery.resetToFactory(m_interface, device.mac, m_setTimeoutMs);
        }, Leaving::AfterTheAnswer))
        return;
    // Its name is gone: it is asked together with all the others.
    afterSet(row, result, QString(), DcpTexts::ResetDone);
}

void TFDeviceSearch::afterSet(int row, const DcpDiscovery::SetResult &result, const QString &nameNow, int doneText)
{
    using Outcome = DcpDiscovery::SetResult::Outcome;
    if (!result.error.ok()) {
        showFailure(result.error);
        return;
    }
    if (result.outcome != Outcome::Done) {
        const QString text = result.outcome == Outcome::Refused ? DcpTexts::blockError(result.blockError, m_globals.strings)
                             : result.outcome == Outcome::NoAnswer ? m_globals.str(DcpTexts::NoAnswer)
                                                                   : m_globals.str(DcpTexts::NameRefused);
        L_Status->setText(text);
        m_prompts.error(this, text);
        return;
    }
    refreshRow(row, nameNow, doneText);
}

void TFDeviceSearch::refreshRow(int row, const QString &nameNow, int doneText)
{
    const MacAddress mac = m_devices[row].mac;
    DcpDiscovery::Found found;
    if (!whileBusy([&](DcpDiscovery &discovery) { found = discovery.identifyOne(m_interface, mac, nameNow); })
        || row >= m_devices.size())
        return;
    if (!found.error.ok()) {
        showFailure(found.error);
        return;
    }
    if (!found.device) {
        L_Status->setText(m_globals.str(DcpTexts::NotFoundAfterSet));
        return;
    }
    // The row keeps its place and its selection, with what the device holds now.
    m_devices[row] = *found.device;
    DeviceTable::fill(ASG_Devices, m_devices, m_globals.strings);
    ASG_Devices->selectRow(row);
    updateButtons();
    if (doneText)
        L_Status->setText(m_globals.str(doneText));
}
