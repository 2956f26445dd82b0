#pragma once
#include "core/discovery/DcpFrame.h"
#include "core/discovery/EthernetLink.h"
#include "core/site/SitePlan.h"

#include <QDateTime>

#include <functional>

// Carries out a site plan on one interface: for each pair that differs the name of station, then the
// address, then an Identify by the new name that shows both took. Many devices are in flight at once,
// each exchange with its own transaction id; a request that gets no answer is sent once more. Sets go
// only to the MAC addresses of the plan's devices.
struct SiteOutcome {
    enum class Result {
        AlreadyRight, // nothing to send
        Verified,
        Refused,     // the device answered a Set with a block error
        NoAnswer,    // a Set got no answer, also when sent again
        NotVerified, // the Sets were taken, but the device does not show the values
        Stopped,     // the user stopped the commissioning before the device was done
        NoDevice,    // the configuration has no device
        LinkFailed,  // the frames could not be sent
    };
    int pair = -1;
    Result result = Result::Stopped;
    // What the device held when it was found, and what it holds as far as we know now.
    Dcp::Device before;
    Dcp::Device after;
    bool nameSet = false;    // the device took the name
    bool addressSet = false; // the device took the address
    QString failedStep;      // "name", "address" or "verify" for a result that is not a success
    quint8 blockError = Dcp::NoError;
    QDateTime finished;
    bool success() const { return result == Result::Verified || result == Result::AlreadyRight; }
};

class SiteCommissioner {
public:
    static constexpr int DefaultParallel = 16;
    static constexpr int MaxParallel = 64;
    static constexpr int VerifyTimeoutMs = 1000;

    struct Options {
        int parallel = DefaultParallel;
        Dcp::Storage storage = Dcp::Storage::Permanent;
        int setTimeoutMs = 3000; // a device that stores permanently writes its flash before it answers
        int verifyTimeoutMs = VerifyTimeoutMs;
    };

    SiteCommissioner(EthernetLink &link, Options options);

    // Called at least every 10 ms while waiting; returns true when the user asked to stop: from then
    // on nothing more is sent.
    void setPoll(std::function<bool()> stopRequested) { m_stopRequested = std::move(stopRequested); }
    void setXidSource(std::function<quint32()> next) { m_nextXid = std::move(next); }

    // Runs the plan (which must be runnable); each pair's outcome is handed to `done` as it is known, in
    // the order the devices finish. Returns the link's error when it could not be opened or a frame not
    // sent (the pairs not done are then reported as LinkFailed).
    EthernetLink::Error run(const QString &interfaceName, const SitePlan &plan,
                            const std::function<void(const SiteOutcome &)> &done);

    static QString resultKeyword(SiteOutcome::Result result); // "verified", "no-answer", ...

private:
    struct Exchange;
    bool sendStep(Exchange &e, EthernetLink::Error &error);
    bool take(Exchange &e, const QByteArray &frame, const SitePlan &plan);

    EthernetLink &m_link;
    Options m_options;
    MacAddress m_ours {};
    std::function<bool()> m_stopRequested;
    std::function<quint32()> m_nextXid;
};
