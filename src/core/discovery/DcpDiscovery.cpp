#include "core/discovery/DcpDiscovery.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr int SliceMs = 10;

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

DcpDiscovery::Search DcpDiscovery::identifyAll(const QString &interfaceName, int responseDelayMs)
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
    search.error = m_link.send(Dcp::identifyAllRequest(ours, xid, (delay + 9) / 10));
    if (!search.error.ok())
        return search;

    collect(deadline, [&](const QByteArray &frame) {
        const Dcp::IdentifyReply reply = Dcp::parseIdentifyResponse(frame, ours, xid);
        if (reply.verdict == Dcp::Verdict::Malformed)
            ++search.dropped;
        if (reply.verdict != Dcp::Verdict::Accepted)
            return false;
        const bool known = std::any_of(search.devices.cbegin(), search.devices.cend(),
                                       [&](const Dcp::Device &d) { return d.mac == reply.device.mac; });
        if (!known)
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

DcpDiscovery::Blink DcpDiscovery::signal(const QString &interfaceName, const MacAddress &device, int timeoutMs)
{
    Blink blink;
    blink.error = m_link.open(interfaceName);
    if (!blink.error.ok())
        return blink;
    const quint32 xid = m_nextXid();
    const MacAddress ours = m_link.localMac();
    dropStaleFrames();
    const QDeadlineTimer deadline(qMax(timeoutMs, 0));
    blink.error = m_link.send(Dcp::signalRequest(ours, device, xid));
    if (!blink.error.ok())
        return blink;
    collect(deadline, [&](const QByteArray &frame) {
        const Dcp::SetReply reply = Dcp::parseSetResponse(frame, ours, device, xid);
        if (reply.verdict != Dcp::Verdict::Accepted)
            return false;
        blink.outcome = reply.blockError == 0 ? Blink::Outcome::Done : Blink::Outcome::Refused;
        blink.blockError = reply.blockError;
        return true;
    });
    return blink;
}
