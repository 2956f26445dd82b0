/*
 * Carries each device of a plan through a small state machine: Set name, Set address, then
 * Identify until the values show. run() reports the pairs that need no frames, queues the rest,
 * and loops over a bounded active list: send what is pending, receive until a frame is taken or
 * the slice ends, judge expired deadlines, report and drop what is done. sendStep() builds the
 * frame of the current step and starts its deadline; take() matches a received frame by
 * transaction id and moves the exchange on. Building and matching both rely on m_ours, which run()
 * sets once the link is open.
 */
#include "core/site/SiteCommissioner.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

// Longest single wait for a frame, and the least time between two polls of the stop request while
// exchanges are active.
constexpr int SliceMs = 10;
// A device still busy with the Set before may miss an Identify; it is asked again this often.
constexpr int VerifyRepeatMs = 250;
// The first send counts: a silent device costs two set timeouts, 6000 ms with the default of 3000,
// before it is given up as NoAnswer.
constexpr int SetAttempts = 2;

// The test that ends a Verify step. It must match exactly and the address must also be active;
// until then the device is asked again, up to the verify deadline.
bool holds(const Dcp::Device &d, const QString &name, const SiteAddress &a)
{
    // Set, not by DHCP: the device keeps it.
    return d.nameOfStation == name && Dcp::addressActive(d) && Dcp::addressState(d) == Dcp::AddressState::Set
           && d.ip == a.ip && d.mask == a.mask && d.gateway == a.gateway;
}

}

// One device's progress through the plan. pendingSend and deadline take turns: while pendingSend
// is true the deadline is stale and must not be read as a timeout; sendStep() clears the flag and
// starts a new one. run() copies exchanges from the queue into the active list, so the type has to
// stay copyable.
struct SiteCommissioner::Exchange {
    enum class Step { Name, Address, Verify, Done };
    SiteOutcome outcome;
    Step step = Step::Name;
    MacAddress mac {};
    QString name;
    SiteAddress address;
    bool sendAddress = false;
    QList<quint32> xids; // of the attempts of this step: a late answer to the first one counts too
    int attempts = 0;
    bool pendingSend = true;
    QDeadlineTimer deadline;
    // Bounds the whole Verify step, while deadline bounds a single Identify within it.
    QDeadlineTimer verifyDeadline;

    // Only marks the step for sending; run() sends it on its next pass. The ids must be cleared,
    // or a late answer to the step before would be tried against the new one.
    void next(Step s)
    {
        step = s;
        xids.clear();
        attempts = 0;
        pendingSend = true;
    }
    // Ends the exchange without reporting it: that is left to run(), which must report each
    // outcome once. failedStep stays empty for Verified, Stopped and LinkFailed.
    void finish(SiteOutcome::Result r, const char *failedStep = "")
    {
        outcome.result = r;
        outcome.failedStep = QString::fromLatin1(failedStep);
        step = Step::Done;
    }
};

SiteCommissioner::SiteCommissioner(EthernetLink &link, Options options)
    : m_link(link)
    , m_options(options)
    , m_nextXid([] { return QRandomGenerator::global()->generate(); })
{
    // With a limit of 0 no exchange would ever become active, and the loop in run() would not end
    // by itself.
    m_options.parallel = std::clamp(m_options.parallel, 1, MaxParallel);
}

// The switch has no default, so that a compiler can warn about a new result without a keyword;
// LinkFailed leaves it for the return at the end.
QString SiteCommissioner::resultKeyword(SiteOutcome::Result r)
{
    switch (r) {
    case SiteOutcome::Result::AlreadyRight: return QStringLiteral("already-right");
    case SiteOutcome::Result::Verified: return QStringLiteral("verified");
    case SiteOutcome::Result::Refused: return QStringLiteral("refused");
    case SiteOutcome::Result::NoAnswer: return QStringLiteral("no-answer");
    case SiteOutcome::Result::NotVerified: return QStringLiteral("not-verified");
    case SiteOutcome::Result::Stopped: return QStringLiteral("stopped");
    case SiteOutcome::Result::NoDevice: return QStringLiteral("no-device");
    case SiteOutcome::Result::LinkFailed: break;
    }
    return QStringLiteral("link-failed");
}

// Sends the request of the current step under a fresh transaction id, kept beside those of earlier
// attempts. Returns false when the link refused the frame, with the reason in error.
bool SiteCommissioner::sendStep(Exchange &e, EthernetLink::Error &error)
{
    const quint32 xid = m_nextXid();
    e.xids << xid;
    ++e.attempts;
    e.pendingSend = false;
    QByteArray frame;
    switch (e.step) {
    case Exchange::Step::Name:
        frame = Dcp::setNameRequest(m_ours, e.mac, xid, e.name.toLatin1(), m_options.storage);
        e.deadline.setRemainingTime(m_options.setTimeoutMs);
        break;
    case Exchange::Step::Address:
        frame = Dcp::setIpRequest(m_ours, e.mac, xid, e.address.ip, e.address.mask, e.address.gateway, m_options.storage);
        e.deadline.setRemainingTime(m_options.setTimeoutMs);
        break;
    case Exchange::Step::Verify:
        // Started by the first Identify only; restarting it at each repeat would keep a device
        // that never shows the values in this step forever.
        if (e.attempts == 1)
            e.verifyDeadline.setRemainingTime(m_options.verifyTimeoutMs);
        // The shortest response delay: only this device's answer matters.
        frame = Dcp::identifyNameRequest(m_ours, xid, 1, e.name.toLatin1());
        // A repeat never waits past the end of the step: with 100 ms left the deadline is 100 ms,
        // not 250. The floor of 1 ms keeps it positive when the time has just run out.
        e.deadline.setRemainingTime(qMin<qint64>(VerifyRepeatMs, qMax<qint64>(1, e.verifyDeadline.remainingTime())));
        break;
    case Exchange::Step::Done: return true;
    }
    error = m_link.send(frame);
    return error.ok();
}

// Offers one received frame to one exchange. True means the frame belonged to it, even if the step
// did not change, and run() then offers it to no other.
bool SiteCommissioner::take(Exchange &e, const QByteArray &frame, const SitePlan &)
{
    if (e.step == Exchange::Step::Done || e.pendingSend)
        return false;
    if (e.step == Exchange::Step::Verify) {
        for (quint32 xid : e.xids) {
            const Dcp::IdentifyReply reply = Dcp::parseIdentifyResponse(frame, m_ours, xid);
            // The Identify asks by name only, so another device with that name may answer too; the
            // MAC address singles out the one that was set.
            if (reply.verdict != Dcp::Verdict::Accepted || reply.device.mac != e.mac)
                continue;
            // Kept even when the values do not match yet, so that a NotVerified outcome shows what
            // the device last reported.
            e.outcome.after = reply.device;
            if (holds(reply.device, e.name, e.address))
                e.finish(SiteOutcome::Result::Verified);
            return true;
        }
        return false;
    }
    const bool name = e.step == Exchange::Step::Name;
    const Dcp::SetOption option = name ? Dcp::NameOfStationOption : Dcp::IpParameterOption;
    for (quint32 xid : e.xids) {
        const Dcp::SetReply reply = Dcp::parseSetResponse(frame, m_ours, e.mac, xid, option);
        if (reply.verdict != Dcp::Verdict::Accepted)
            continue;
        // A refusal is final: it is not sent again, although attempts may be left.
        if (reply.blockError != Dcp::NoError) {
            e.outcome.blockError = reply.blockError;
            e.finish(SiteOutcome::Result::Refused, name ? "name" : "address");
            return true;
        }
        // Until Verify brings the device's own report, outcome.after is filled with the values
        // just sent and acknowledged.
        if (name) {
            e.outcome.nameSet = true;
            e.outcome.after.nameOfStation = e.name;
            e.next(e.sendAddress ? Exchange::Step::Address : Exchange::Step::Verify);
        } else {
            e.outcome.addressSet = true;
            e.outcome.after.hasIp = true;
            e.outcome.after.ip = e.address.ip;
            e.outcome.after.mask = e.address.mask;
            e.outcome.after.gateway = e.address.gateway;
            e.next(Exchange::Step::Verify);
        }
        return true;
    }
    return false;
}

EthernetLink::Error SiteCommissioner::run(const QString &interfaceName, const SitePlan &plan,
                                          const std::function<void(const SiteOutcome &)> &done)
{
    const auto report = [&](SiteOutcome o) {
        o.finished = QDateTime::currentDateTime();
        done(o);
    };
    std::deque<Exchange> queue;
    for (int i = 0; i < plan.pairs.size(); ++i) {
        const SitePair &pair = plan.pairs[i];
        SiteOutcome o;
        o.pair = i;
        if (!pair.device) {
            o.result = SiteOutcome::Result::NoDevice;
            report(o);
            continue;
        }
        // Both start from the search result; only after changes as answers come in.
        o.before = o.after = *pair.device;
        // Never a Set to a group address, whatever the plan holds.
        if (pair.sends() && (pair.device->mac[0] & 0x01)) {
            o.result = SiteOutcome::Result::NotVerified;
            o.failedStep = QStringLiteral("name");
            report(o);
            continue;
        }
        if (!pair.sends()) {
            o.result = SiteOutcome::Result::AlreadyRight;
            report(o);
            continue;
        }
        const SiteConfiguration &c = plan.configurations[pair.configuration];
        Exchange e;
        e.outcome = o;
        e.mac = pair.device->mac;
        e.name = c.nameOfStation;
        e.address = c.address;
        e.sendAddress = pair.sendAddress;
        e.step = pair.sendName ? Exchange::Step::Name : Exchange::Step::Address;
        queue.push_back(e);
    }
    // With nothing to send the interface is not opened, so a plan that is already right succeeds
    // without a usable link.
    if (queue.empty())
        return {};

    std::vector<Exchange> active;
    // Ends everything unfinished with one result, so that each pair still gets its outcome when
    // the run stops early.
    const auto abandon = [&](SiteOutcome::Result r) {
        for (Exchange &e : active) {
            e.finish(r, "");
            report(e.outcome);
        }
        for (Exchange &e : queue) {
            e.finish(r, "");
            report(e.outcome);
        }
        active.clear();
        queue.clear();
    };

    EthernetLink::Error error = m_link.open(interfaceName);
    if (!error.ok()) {
        abandon(SiteOutcome::Result::LinkFailed);
        return error;
    }
    m_ours = m_link.localMac();
    // Late answers to an earlier search are not answers to these requests.
    for (int i = 0; i < 1024 && m_link.receive(QDeadlineTimer(0)); ++i) {
    }

    QElapsedTimer sincePoll;
    sincePoll.start();
    const auto stopRequested = [&] { return m_stopRequested && m_stopRequested(); };
    while (!queue.empty() || !active.empty()) {
        // With nothing active the poll does not wait for the slice, so a stop is noticed before
        // the very first frame goes out.
        if (sincePoll.elapsed() >= SliceMs || active.empty()) {
            sincePoll.restart();
            if (stopRequested()) {
                abandon(SiteOutcome::Result::Stopped);
                return {};
            }
        }
        while (int(active.size()) < m_options.parallel && !queue.empty()) {
            active.push_back(queue.front());
            queue.pop_front();
        }
        for (Exchange &e : active)
            if (e.pendingSend && !sendStep(e, error)) {
                // This empties the list being looped over, so the return must follow at once.
                abandon(SiteOutcome::Result::LinkFailed);
                return error;
            }

        // Sleeps no longer than the nearest deadline: with 4 ms left on one exchange the wait is 4
        // ms, otherwise the full slice.
        qint64 wait = SliceMs;
        for (const Exchange &e : active)
            wait = qMin(wait, e.deadline.remainingTime());
        const QDeadlineTimer slice(qMax<qint64>(wait, 0));
        bool changed = false;
        // Leaves at the first frame an exchange takes, so that its next step goes out without
        // waiting for the slice to end. Frames nobody takes are dropped, and the wait goes on
        // against the same deadline.
        while (!changed) {
            const std::optional<QByteArray> frame = m_link.receive(slice);
            if (!frame)
                break;
            for (Exchange &e : active)
                if (take(e, *frame, plan)) {
                    changed = true;
                    break;
                }
        }
        for (Exchange &e : active) {
            // An exchange that has just moved on still carries the deadline of its previous step,
            // which says nothing about the new one.
            if (e.step == Exchange::Step::Done || e.pendingSend || !e.deadline.hasExpired())
                continue;
            // Verify is limited by time, the Sets by their number of attempts.
            if (e.step == Exchange::Step::Verify) {
                if (e.verifyDeadline.hasExpired())
                    e.finish(SiteOutcome::Result::NotVerified, "verify");
                else
                    e.pendingSend = true;
            } else if (e.attempts < SetAttempts) {
                e.pendingSend = true;
            } else {
                e.finish(SiteOutcome::Result::NoAnswer, e.step == Exchange::Step::Name ? "name" : "address");
            }
        }
        // The places freed here are filled from the queue on the next pass.
        for (auto it = active.begin(); it != active.end();) {
            if (it->step == Exchange::Step::Done) {
                report(it->outcome);
                it = active.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Devices that refused or stayed silent are no link error: they show only in their outcomes.
    return {};
}
