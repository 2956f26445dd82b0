#pragma once
#include <QString>

#include <functional>

class IcmpEchoClient;

// Whether a device answers ICMP echo requests at an address, before an update is sent to it: requests
// follow each other until two are answered or the time is up.
class ReachabilityCheck {
public:
    static constexpr int ReceiveTimeoutMs = 400;
    static constexpr int PacketSize = 1024;
    static constexpr qint64 TotalLimitMs = 5000;
    static constexpr int PauseMs = 10;
    static constexpr int AnswersNeeded = 2;

    // Outcome of the latest echo request (ping_res).
    enum PingResult { NoReplyYet = 0, Answered = 1, NotAnswered = 2 };

    struct Timing {
        std::function<qint64()> now;         // milliseconds of a monotonic clock
        std::function<void(int ms)> sleep;   // the pause between requests
        std::function<void()> processEvents; // called after each pause, so a window stays responsive
    };

    // Real clock and sleep; no events processed unless a caller sets processEvents.
    static Timing systemTiming();

    explicit ReachabilityCheck(IcmpEchoClient &client, Timing timing = systemTiming());

    void setTiming(Timing timing) { m_timing = std::move(timing); }
    void setProcessEvents(std::function<void()> processEvents) { m_timing.processEvents = std::move(processEvents); }
    // Asked after the events of each pause: true ends the check at once, false (the window that asked
    // for it was closed meanwhile).
    void setStopRequested(std::function<bool()> stopRequested) { m_stopRequested = std::move(stopRequested); }

    // True when the latest request was answered. Ends at once, false, when the client fails (an address
    // it cannot use, no ICMP at all); ping_res then keeps the outcome of the last reply before.
    bool Send_Ping(const QString &host);

    int ping_res() const { return m_pingRes; }
    // How many requests the last check sent.
    int requestsSent() const { return m_requests; }
    // The client's message when the last check ended on its failure, else empty.
    const QString &clientError() const { return m_clientError; }
    // True when the last check could not send anything at all: the client could not be opened (no ICMP
    // socket allowed here), which says nothing about the address.
    bool clientUnavailable() const { return m_clientUnavailable; }
    // True when the last check was ended by the stop request.
    bool stopped() const { return m_stopped; }

private:
    void PingReply(int bytesReceived);

    IcmpEchoClient &m_client;
    Timing m_timing;
    std::function<bool()> m_stopRequested;
    int m_pingRes = NoReplyYet;
    bool m_clientUnavailable = false;
    bool m_stopped = false;
    int m_requests = 0;
    QString m_clientError;
};
