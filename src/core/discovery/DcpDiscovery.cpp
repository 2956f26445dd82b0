#include "core/discovery/DcpDiscovery.h"

#include "core/comm/StationName.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>

namespace {

constexpr int SliceMs = 10;
constexpr int IdentifyRepeatMs = 250;

quint64 macKey(const MacAddress &mac)
{
    quint64 key = 0;
    for (quint8 b : mac)
        key = key << 8 | b;
    return key;
}

}

DcpDiscovery::DcpDiscovery(EthernetLink &link)
    : m_link(link)
    , m_nextXid([] { return QRandomGenerator::global()->generate(); })
{
}

void DcpDiscovery::dropStaleFrames()
{
    // Frames that came while nobody asked (late answers to an earlier request) are not answers to the
    // next one; the transaction id would tell, but there is no need to parse them.
    for (int i = 0; i < 1024 && m_link.receive(QDeadlineTimer(0)); ++i) {
    }
}

void DcpDiscovery::collect(QDeadlineTimer deadline, const std::function<bool(const QByteArray &)> &take)
{
    while (!deadline.hasExpired()) {
        // Slices keep the event processing regular however long the wait.
        const QDeadlineTimer slice(qMin<qint64>(deadline.remainingTime(), SliceMs));
        // A busy link hands over frame after frame: the slice ends all the same.
        while (!slice.hasExpired()) {
            const std::optional<QByteArray> frame = m_link.receive(slice);
            if (!frame)
                break;
            if (take(*frame))
                return;
        }
        if (m_processEvents)
            m_processEvents();
    }
}

DcpDiscovery::Search DcpDiscovery::identifyAll(const QString &interfaceName, int responseDelayMs,
                                               const QString &nameOfStation)
{
    Search search;
    search.error = m_link.open(interfaceName);
    if (!search.error.ok())
        return search;

    const int delay = std::clamp(responseDelayMs, MinResponseDelayMs, MaxResponseDelayMs);
    const quint32 xid = m_nextXid();
    const MacAddress ours = m_link.localMac();
    dropStaleFrames();
    // The devices spread their answers over the whole delay, so that fifty of them do not arrive at once.
    const QDeadlineTimer deadline(delay + ListenGraceMs);
    const int factor = (delay + 9) / 10;
    search.error = m_link.send(nameOfStation.isEmpty()
                                   ? Dcp::identifyAllRequest(ours, xid, factor)
                                   : Dcp::identifyNameRequest(ours, xid, factor, nameOfStation.toUtf8()));
    if (!search.error.ok())
        return search;

    QSet<quint64> known;
    collect(deadline, [&](const QByteArray &frame) {
        const Dcp::IdentifyReply reply = Dcp::parseIdentifyResponse(frame, ours, xid);
        if (reply.verdict == Dcp::Verdict::Malformed)
            ++search.dropped;
        if (reply.verdict != Dcp::Verdict::Accepted || known.contains(macKey(reply.device.mac)))
            return false;
        if (search.devices.size() >= m_deviceLimit) {
            search.limitReached = true;
            return false;
        }
        known.insert(macKey(reply.device.mac));
        search.devices.append(reply.device);
        return false;
    });
    std::sort(search.devices.begin(), search.devices.end(), [](const Dcp::Device &a, const Dcp::Device &b) {
        if (a.nameOfStation != b.nameOfStation)
            return a.nameOfStation < b.nameOfStation;
        return a.mac < b.mac;
    });
    return search;
}

DcpDiscovery::Found DcpDiscovery::identifyOne(const QString &interfaceName, const MacAddress &device,
                                              const QString &nameOfStation, int timeoutMs)
{
    Found found;
    found.error = m_link.open(interfaceName);
    if (!found.error.ok())
        return found;
    const quint32 xid = m_nextXid();
    const MacAddress ours = m_link.localMac();
    dropStaleFrames();
    // The shortest response delay: only one answer matters. A device still busy with the Set before
    // may miss a request, so it is asked again now and then.
    const QByteArray request = nameOfStation.isEmpty()
                                   ? Dcp::identifyAllRequest(ours, xid, 1)
                                   : Dcp::identifyNameRequest(ours, xid, 1, nameOfStation.toUtf8());
    const QDeadlineTimer deadline(qMax(timeoutMs, 0));
    while (!found.device && !deadline.hasExpired()) {
        found.error = m_link.send(request);
        if (!found.error.ok())
            return found;
        const QDeadlineTimer attempt(qMin<qint64>(deadline.remainingTime(), IdentifyRepeatMs));
        collect(attempt, [&](const QByteArray &frame) {
            const Dcp::IdentifyReply reply = Dcp::parseIdentifyResponse(frame, ours, xid);
            if (reply.verdict != Dcp::Verdict::Accepted || reply.device.mac != device)
                return false;
            found.device = reply.device;
            return true;
        });
    }
    return found;
}

DcpDiscovery::SetResult DcpDiscovery::set(const QString &interfaceName, const MacAddress &device,
                                          Dcp::SetOption option, int timeoutMs,
                                          const std::function<QByteArray(const MacAddress &, quint32)> &request)
{
    SetResult result;
    result.error = m_link.open(interfaceName);
    if (!result.error.ok())
        return result;
    const quint32 xid = m_nextXid();
    const MacAddress ours = m_link.localMac();
    dropStaleFrames();
    const QDeadlineTimer deadline(qMax(timeoutMs, 0));
    result.error = m_link.send(request(ours, xid));
    if (!result.error.ok())
        return result;
    collect(deadline, [&](const QByteArray &frame) {
        const Dcp::SetReply reply = Dcp::parseSetResponse(frame, ours, device, xid, option);
        if (reply.verdict != Dcp::Verdict::Accepted)
            return false;
        result.outcome = reply.blockError == Dcp::NoError ? SetResult::Outcome::Done : SetResult::Outcome::Refused;
        result.blockError = reply.blockError;
        return true;
    });
    return result;
}

DcpDiscovery::SetResult DcpDiscovery::signal(const QString &interfaceName, const MacAddress &device, int timeoutMs)
{
    return set(interfaceName, device, Dcp::SignalOption, timeoutMs, [&](const MacAddress &ours, quint32 xid) {
        return Dcp::signalRequest(ours, device, xid);
    });
}

DcpDiscovery::SetResult DcpDiscovery::setNameOfStation(const QString &interfaceName, const MacAddress &device,
                                                       const QString &name, Dcp::Storage storage, int timeoutMs)
{
    if (StationName::check(name) != StationName::Fault::None) {
        SetResult refused;
        refused.outcome = SetResult::Outcome::Invalid;
        return refused;
    }
    return set(interfaceName, device, Dcp::NameOfStationOption, timeoutMs, [&](const MacAddress &ours, quint32 xid) {
        return Dcp::setNameRequest(ours, device, xid, name.toLatin1(), storage);
    });
}

DcpDiscovery::SetResult DcpDiscovery::setIpParameters(const QString &interfaceName, const MacAddress &device,
                                                      quint32 ip, quint32 mask, quint32 gateway, Dcp::Storage storage,
                                                      int timeoutMs)
{
    return set(interfaceName, device, Dcp::IpParameterOption, timeoutMs, [&](const MacAddress &ours, quint32 xid) {
        return Dcp::setIpRequest(ours, device, xid, ip, mask, gateway, storage);
    });
}

DcpDiscovery::SetResult DcpDiscovery::resetToFactory(const QString &interfaceName, const MacAddress &device,
                                                     int timeoutMs)
{
    return set(interfaceName, device, Dcp::ResetToFactoryOption, timeoutMs, [&](const MacAddress &ours, quint32 xid) {
        return Dcp::resetToFactoryRequest(ours, device, xid);
    });
}
