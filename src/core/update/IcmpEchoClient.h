#pragma once
#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

// One ICMP echo at a time, blocking: send a request to an IPv4 host and wait for its reply up to the
// receive timeout.
class IcmpEchoClient {
public:
    struct Reply {
        enum class Kind {
            Answered, // an echo reply from the host arrived; bytesReceived > 0
            TimedOut, // nothing from the host within the receive timeout
            Failed,   // the request could not be made at all (host unusable, socket error)
        };
        Kind kind = Kind::Failed;
        int bytesReceived = 0;
        QString error;
    };

    virtual ~IcmpEchoClient() = default;

    // Opens what the echoes need; idempotent. False when this process cannot send ICMP at all.
    virtual bool open() = 0;
    virtual QString openError() const = 0;

    // host: a dotted IPv4 address (nothing is resolved); data: the echo data; receiveTimeoutMs: how long
    // to wait for the reply; packetSize: the largest reply read.
    virtual Reply echo(const QString &host, const QByteArray &data, int receiveTimeoutMs, int packetSize) = 0;
};

// The client of this platform: ICMP sockets (unprivileged datagram first, then raw), or the system's
// ICMP echo service on Windows.
std::unique_ptr<IcmpEchoClient> createPlatformIcmpEchoClient();

namespace IcmpEcho {

// Four dot-separated decimal parts of one to three ASCII digits, each 0..255, nothing else. The
// address in network byte order.
std::optional<quint32> parseIPv4(const QString &host);

// The Internet checksum over the given bytes.
quint16 checksum(const QByteArray &bytes);

}
