#pragma once
#include "core/discovery/DcpFrame.h"
#include "core/discovery/EthernetLink.h"

#include <QList>

#include <functional>

// The two DCP exchanges the configurator makes: Identify All on one interface, collecting the answers
// for the response delay, and Signal to one device.
class DcpDiscovery {
public:
    // Answers still in flight when the response delay ends are waited for this much longer: a device that
    // picks the last slot of the delay still needs some time to build and send its reply.
    static constexpr int ListenGraceMs = 40;
    static constexpr int DefaultResponseDelayMs = 1000;
    static constexpr int MinResponseDelayMs = 10;
    static constexpr int MaxResponseDelayMs = Dcp::MaxResponseDelayFactor * 10;
    static constexpr int SignalTimeoutMs = 1000;

    explicit DcpDiscovery(EthernetLink &link);

    // Called at least every 10 ms while waiting, so that a window stays responsive.
    void setProcessEvents(std::function<void()> processEvents) { m_processEvents = std::move(processEvents); }
    // Where transaction ids come from; random by default.
    void setXidSource(std::function<quint32()> next) { m_nextXid = std::move(next); }

    struct Search {
        EthernetLink::Error error;
        QList<Dcp::Device> devices; // one per MAC address, by name of station, then MAC address
        int dropped = 0;            // answers to this search that were malformed
    };
    // responseDelayMs is clamped to MinResponseDelayMs..MaxResponseDelayMs.
    Search identifyAll(const QString &interfaceName, int responseDelayMs = DefaultResponseDelayMs);

    struct Blink {
        enum class Outcome { Done, Refused, NoAnswer };
        EthernetLink::Error error;
        Outcome outcome = Outcome::NoAnswer;
        quint8 blockError = 0;
    };
    Blink signal(const QString &interfaceName, const MacAddress &device, int timeoutMs = SignalTimeoutMs);

private:
    void dropStaleFrames();
    // Waits for frames until the deadline; each one goes to take, which returns true to stop early.
    void collect(QDeadlineTimer deadline, const std::function<bool(const QByteArray &)> &take);

    EthernetLink &m_link;
    std::function<void()> m_processEvents;
    std::function<quint32()> m_nextXid;
};
