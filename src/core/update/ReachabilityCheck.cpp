#include "core/update/ReachabilityCheck.h"
#include "core/update/IcmpEchoClient.h"

#include <QElapsedTimer>
#include <QThread>

ReachabilityCheck::Timing ReachabilityCheck::systemTiming()
{
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return {[timer] { return timer->elapsed(); }, [](int ms) { QThread::msleep(ulong(ms)); }, [] {}};
}

ReachabilityCheck::ReachabilityCheck(IcmpEchoClient &client, Timing timing)
    : m_client(client)
    , m_timing(std::move(timing))
{
}

void ReachabilityCheck::PingReply(int bytesReceived)
{
    m_pingRes = bytesReceived > 0 ? Answered : NotAnswered;
}

bool ReachabilityCheck::Send_Ping(const QString &host)
{
    m_pingRes = NoReplyYet;
    m_requests = 0;
    m_clientError.clear();
    m_clientUnavailable = false;
    m_stopped = false;
    if (!m_client.open()) {
        m_clientError = m_client.openError();
        m_clientUnavailable = true;
        return false;
    }

    const qint64 start = m_timing.now();
    const QByteArray data = host.toUtf8();
    int answered = 0;
    do {
        const qint64 sent = m_timing.now();
        ++m_requests;
        const IcmpEchoClient::Reply reply = m_client.echo(host, data, ReceiveTimeoutMs, PacketSize);
        if (reply.kind == IcmpEchoClient::Reply::Kind::Failed) {
            m_clientError = reply.error;
            return false;
        }
        PingReply(reply.kind == IcmpEchoClient::Reply::Kind::Answered ? reply.bytesReceived : 0);

        do {
            m_timing.sleep(PauseMs);
            if (m_timing.processEvents)
                m_timing.processEvents();
            if (m_stopRequested && m_stopRequested()) {
                m_stopped = true;
                return false;
            }
        } while (m_pingRes == NoReplyYet && m_timing.now() - sent <= ReceiveTimeoutMs);

        if (m_pingRes == Answered && ++answered == AnswersNeeded)
            break;
    } while (m_timing.now() - start <= TotalLimitMs);

    return m_pingRes == Answered;
}
