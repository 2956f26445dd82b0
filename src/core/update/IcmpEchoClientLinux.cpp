#include <QtGlobal>

#ifndef Q_OS_WIN

#include "core/update/IcmpEchoClient.h"

#include <QDeadlineTimer>
#include <QtEndian>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr quint8 EchoReply = 0;
constexpr quint8 EchoRequest = 8;
constexpr int IcmpHeaderSize = 8;

QString systemError(const char *what, int err)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(err)));
}

// Unprivileged ICMP datagram sockets where the system allows them (the kernel then fills in the
// identifier and hands this socket only its own replies, without IP header); a raw socket otherwise.
class IcmpEchoClientLinux final : public IcmpEchoClient {
public:
    ~IcmpEchoClientLinux() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool open() override
    {
        if (m_fd >= 0)
            return true;
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd >= 0) {
            m_raw = false;
            return true;
        }
        const int dgramErr = errno;
        m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd >= 0) {
            m_raw = true;
            m_identifier = quint16(::getpid() ^ quintptr(this));
            return true;
        }
        m_openError = QStringLiteral("No ICMP socket can be opened (%1; %2)")
                          .arg(systemError("datagram", dgramErr), systemError("raw", errno));
        return false;
    }

    QString openError() const override { return m_openError; }

    Reply echo(const QString &host, const QByteArray &data, int receiveTimeoutMs, int packetSize) override
    {
        const std::optional<quint32> address = IcmpEcho::parseIPv4(host);
        if (!address)
            return failed(QStringLiteral("\"%1\" is not an IPv4 address").arg(host));
        if (!open())
            return failed(m_openError);

        drainStaleReplies();

        QByteArray packet(IcmpHeaderSize, '\0');
        packet[0] = char(EchoRequest);
        qToBigEndian<quint16>(m_identifier, packet.data() + 4);
        qToBigEndian<quint16>(0, packet.data() + 6); // sequence number
        packet += data;
        qToBigEndian<quint16>(IcmpEcho::checksum(packet), packet.data() + 2);

        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = *address;
        if (::sendto(m_fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<sockaddr *>(&to),
                     sizeof to)
            < 0)
            return failed(systemError("Cannot send the echo request", errno));

        QByteArray buffer(qMax(packetSize, 0) + 60 + IcmpHeaderSize, '\0');
        QDeadlineTimer deadline(qMax(receiveTimeoutMs, 0));
        for (;;) {
            pollfd pfd {m_fd, POLLIN, 0};
            const int left = int(deadline.remainingTime());
            const int ready = ::poll(&pfd, 1, left);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return failed(systemError("Cannot wait for the echo reply", errno));
            if (ready == 0)
                return timedOut();
            sockaddr_in from {};
            socklen_t fromLen = sizeof from;
            const ssize_t n = ::recvfrom(m_fd, buffer.data(), size_t(buffer.size()), MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr *>(&from), &fromLen);
            // An error report of the network (for instance host unreachable) is no answer of the host:
            // go on waiting for the rest of the timeout.
            if (n > 0 && from.sin_addr.s_addr == *address) {
                if (const int size = replySize(buffer, int(n)); size > 0)
                    return {Reply::Kind::Answered, size, {}};
            }
            if (deadline.hasExpired())
                return timedOut();
        }
    }

private:
    static Reply failed(const QString &message) { return {Reply::Kind::Failed, 0, message}; }
    static Reply timedOut() { return {Reply::Kind::TimedOut, 0, {}}; }

    // Size of the ICMP echo reply in the received bytes, or 0 when they are something else.
    int replySize(const QByteArray &buffer, int n) const
    {
        int offset = 0;
        if (m_raw) {
            if (n < int(sizeof(iphdr)))
                return 0;
            offset = (uchar(buffer[0]) & 0x0f) * 4;
        }
        if (n - offset < IcmpHeaderSize)
            return 0;
        const char *icmp = buffer.constData() + offset;
        if (quint8(icmp[0]) != EchoReply || icmp[1] != 0)
            return 0;
        if (m_raw && qFromBigEndian<quint16>(icmp + 4) != m_identifier)
            return 0;
        if (qFromBigEndian<quint16>(icmp + 6) != 0)
            return 0;
        return n - offset;
    }

    // A late reply to an earlier request must not count for the next one.
    void drainStaleReplies()
    {
        char scratch[2048];
        for (int i = 0; i < 64; ++i) {
            if (::recv(m_fd, scratch, sizeof scratch, MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
        }
    }

    int m_fd = -1;
    bool m_raw = false;
    quint16 m_identifier = 0;
    QString m_openError;
};

}

std::unique_ptr<IcmpEchoClient> createPlatformIcmpEchoClient()
{
    return std::make_unique<IcmpEchoClientLinux>();
}

#endif
