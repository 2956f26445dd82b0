#pragma once
#include "core/discovery/DcpFrame.h"
#include "core/discovery/EthernetLink.h"

#include <QList>

#include <functional>
#include <optional>

// The DCP exchanges the configurator makes on one interface: Identify (all devices, or those of one
// name of station), collecting the answers for the response delay, and the Set requests to one device
// (Signal, name of station, IP parameters, reset to factory settings).
class DcpDiscovery {
public:
    // Answers still in flight when the response delay ends are waited for this much longer: a device that
    // picks the last slot of the delay still needs some time to build and send its reply.
    static constexpr int ListenGraceMs = 40;
    static constexpr int DefaultResponseDelayMs = 1000;
    static constexpr int MinResponseDelayMs = 10;
    static constexpr int MaxResponseDelayMs = Dcp::MaxResponseDelayFactor * 10;
    static constexpr int SignalTimeoutMs = 1000;
    // A device that stores a value permanently writes it to its flash memory before it answers.
    static constexpr int SetTimeoutMs = 3000;
    static constexpr int IdentifyOneTimeoutMs = 1000;
    // One search keeps at most this many devices; further answers are counted, not kept, so that a
    // flood of answers cannot take the memory of the program.
    static constexpr int MaxDevices = 4096;

    explicit DcpDiscovery(EthernetLink &link);

    // Called at least every 10 ms while waiting, so that a window stays responsive.
    void setProcessEvents(std::function<void()> processEvents) { m_processEvents = std::move(processEvents); }
    // Where transaction ids come from; random by default.
    void setXidSource(std::function<quint32()> next) { m_nextXid = std::move(next); }
    void setDeviceLimit(int limit) { m_deviceLimit = limit; }

    struct Search {
        EthernetLink::Error error;
        QList<Dcp::Device> devices; // one per MAC address, by name of station, then MAC address
        int dropped = 0;            // answers to this search that were malformed
        bool limitReached = false;  // more devices answered than the list keeps
    };
    // responseDelayMs is clamped to MinResponseDelayMs..MaxResponseDelayMs. With a name of station only
    // the devices of that name are asked (more than one answer: a name given twice on the network).
    Search identifyAll(const QString &interfaceName, int responseDelayMs = DefaultResponseDelayMs,
                       const QString &nameOfStation = QString());

    // One device, found again by its MAC address (after a Set, to show what it holds now). Asked by its
    // name of station when one is given, else with all others; nullopt when it did not answer in time.
    struct Found {
        EthernetLink::Error error;
        std::optional<Dcp::Device> device;
    };
    Found identifyOne(const QString &interfaceName, const MacAddress &device, const QString &nameOfStation,
                      int timeoutMs = IdentifyOneTimeoutMs);

    struct SetResult {
        enum class Outcome {
            Done,
            Refused,  // the device answered with blockError
            NoAnswer, // nothing came before the time-out
            Invalid,  // a value that breaks the rules of the protocol: nothing was sent
        };
        EthernetLink::Error error;
        Outcome outcome = Outcome::NoAnswer;
        quint8 blockError = Dcp::NoError;
    };
    SetResult signal(const QString &interfaceName, const MacAddress &device, int timeoutMs = SignalTimeoutMs);
    // The name must pass StationName::check.
    SetResult setNameOfStation(const QString &interfaceName, const MacAddress &device, const QString &name,
                               Dcp::Storage storage, int timeoutMs = SetTimeoutMs);
    // Host byte order; a gateway of 0 means none.
    SetResult setIpParameters(const QString &interfaceName, const MacAddress &device, quint32 ip, quint32 mask,
                              quint32 gateway, Dcp::Storage storage, int timeoutMs = SetTimeoutMs);
    SetResult resetToFactory(const QString &interfaceName, const MacAddress &device, int timeoutMs = SetTimeoutMs);

private:
    void dropStaleFrames();
    // Waits for frames until the deadline; each one goes to take, which returns true to stop early.
    void collect(QDeadlineTimer deadline, const std::function<bool(const QByteArray &)> &take);
    // Sends the request built for our address and transaction id, and waits for the device's answer.
    SetResult set(const QString &interfaceName, const MacAddress &device, Dcp::SetOption option, int timeoutMs,
                  const std::function<QByteArray(const MacAddress &ours, quint32 xid)> &request);

    EthernetLink &m_link;
    std::function<void()> m_processEvents;
    std::function<quint32()> m_nextXid;
    int m_deviceLimit = MaxDevices;
};
