#include <QtGlobal>

#ifndef Q_OS_WIN

#include "core/discovery/EthernetLink.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// A packet socket of the kernel, bound to our EtherType on one interface. The capture library's ring
// buffer would cost a network-stack grace period (tens of milliseconds) to set up and two more to take
// down, which a command that searches for one second pays on every run; a plain socket costs none to
// open. The kernel hands it only frames of our EtherType (also those that came with an 802.1Q tag,
// which it takes off), and none of those we send.
namespace {

// Longer than any Ethernet frame, so that an oversized one reaches the parser as it came.
constexpr int ReceiveSize = 4096;
// Fifty answers at once fit; the kernel caps the wish at what the system allows.
constexpr int BufferSize = 1024 * 1024;
constexpr int PollSliceMs = 10;

struct InterfaceFacts {
    MacAddress mac {};
    short flags = 0;
};

// The hardware address and state of an Ethernet interface; nullopt for every other kind (loopback,
// tunnels).
std::optional<InterfaceFacts> ethernetInterface(const char *name)
{
    if (std::strlen(name) >= IFNAMSIZ)
        return std::nullopt;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    ifreq req {};
    std::strncpy(req.ifr_name, name, IFNAMSIZ - 1);
    const bool ether = ::ioctl(fd, SIOCGIFHWADDR, &req) == 0 && req.ifr_hwaddr.sa_family == ARPHRD_ETHER;
    InterfaceFacts facts;
    if (ether)
        std::memcpy(facts.mac.data(), req.ifr_hwaddr.sa_data, facts.mac.size());
    ifreq state {};
    std::strncpy(state.ifr_name, name, IFNAMSIZ - 1);
    if (ether && ::ioctl(fd, SIOCGIFFLAGS, &state) == 0)
        facts.flags = state.ifr_flags;
    ::close(fd);
    if (!ether || (facts.flags & IFF_LOOPBACK))
        return std::nullopt;
    return facts;
}

EthernetLink::Error failure(EthernetLink::Error::Kind kind, const QString &detail)
{
    return {kind, detail};
}

EthernetLink::Error systemFailure(int error)
{
    if (error == EPERM || error == EACCES)
        return failure(EthernetLink::Error::Kind::NoPermission, QString::fromLocal8Bit(std::strerror(error)));
    return failure(EthernetLink::Error::Kind::Failed, QString::fromLocal8Bit(std::strerror(error)));
}

// The last close of a packet socket waits for a grace period of the network stack. A program that
// ends right after its search would spend that time at its exit: a short-lived grandchild holds the
// last reference instead and closes it on its own time. It closes every other descriptor first, so
// that a reader of our output sees its end when we end.
void closeWithoutWaiting(int fd)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::fork() == 0) {
            if (fd > 0)
                ::close_range(0, unsigned(fd) - 1, 0);
            ::close_range(unsigned(fd) + 1, ~0U, 0);
            ::close(fd);
        }
        ::_exit(0);
    }
    ::close(fd);
    if (child > 0)
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
}

class EthernetLinkLinux final : public EthernetLink {
public:
    ~EthernetLinkLinux() override { close(); }

    QList<Interface> interfaces(Error &error) override
    {
        error = {};
        struct if_nameindex *all = ::if_nameindex();
        if (!all) {
            error = systemFailure(errno);
            return {};
        }
        struct Candidate {
            Interface interface;
            int rank; // running first, then up, then the others; by index within each
        };
        QList<Candidate> found;
        for (struct if_nameindex *i = all; i->if_index != 0; ++i)
            if (const std::optional<InterfaceFacts> facts = ethernetInterface(i->if_name))
                found.append({{QString::fromLocal8Bit(i->if_name), QString(), facts->mac},
                              (facts->flags & IFF_RUNNING) ? 0 : (facts->flags & IFF_UP) ? 1 : 2});
        ::if_freenameindex(all);
        std::stable_sort(found.begin(), found.end(), [](const Candidate &a, const Candidate &b) { return a.rank < b.rank; });
        QList<Interface> out;
        for (const Candidate &c : found)
            out.append(c.interface);
        return out;
    }

    Error open(const QString &interfaceName) override
    {
        const QByteArray name = interfaceName.toLocal8Bit();
        // One socket stays open for its interface, unless it failed or the interface is another one now
        // (an adapter plugged out and in again comes back with a new index, and the old socket stays
        // bound to the one that is gone).
        if (m_fd >= 0 && interfaceName == m_name && !m_failed && ::if_nametoindex(name.constData()) == m_index)
            return {};
        close();
        const std::optional<InterfaceFacts> facts = ethernetInterface(name.constData());
        const unsigned index = ::if_nametoindex(name.constData());
        if (!facts || index == 0)
            return failure(Error::Kind::Failed, QStringLiteral("\"%1\" is not an Ethernet interface").arg(interfaceName));
        // Made for no protocol and then bound to ours: binding a socket that already receives would
        // cost a grace period of the network stack.
        const int fd = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return systemFailure(errno);
        const int size = BufferSize;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        sockaddr_ll at {};
        at.sll_family = AF_PACKET;
        at.sll_protocol = htons(Dcp::EtherType);
        at.sll_ifindex = int(index);
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0) {
            const Error e = systemFailure(errno);
            ::close(fd);
            return e;
        }
        m_fd = fd;
        m_mac = facts->mac;
        m_name = interfaceName;
        m_index = index;
        m_failed = false;
        return {};
    }

    MacAddress localMac() const override { return m_mac; }

    Error send(const QByteArray &frame) override
    {
        if (m_fd < 0)
            return failure(Error::Kind::Failed, QStringLiteral("The network interface is not open"));
        if (::send(m_fd, frame.constData(), size_t(frame.size()), 0) != frame.size()) {
            m_failed = true;
            return systemFailure(errno);
        }
        return {};
    }

    std::optional<QByteArray> receive(QDeadlineTimer deadline) override
    {
        if (m_fd < 0)
            return std::nullopt;
        char buffer[ReceiveSize];
        for (;;) {
            // MSG_TRUNC gives the frame's whole length, so that one cut short is seen and skipped.
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_TRUNC);
            if (n > 0 && n <= ReceiveSize)
                return QByteArray(buffer, qsizetype(n));
            if (n > ReceiveSize || (n < 0 && errno == EINTR))
                continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                // The interface went away: nothing more to give; wait out the time instead of asking
                // again and again.
                m_failed = true;
                ::poll(nullptr, 0, int(qMin<qint64>(deadline.remainingTime(), PollSliceMs)));
                return std::nullopt;
            }
            if (deadline.hasExpired())
                return std::nullopt;
            const qint64 left = deadline.isForever() ? PollSliceMs : deadline.remainingTime();
            pollfd pfd {m_fd, POLLIN, 0};
            if (::poll(&pfd, 1, int(qMin<qint64>(left, PollSliceMs))) < 0 && errno != EINTR)
                return std::nullopt;
        }
    }

private:
    void close()
    {
        if (m_fd >= 0)
            closeWithoutWaiting(m_fd);
        m_fd = -1;
    }

    int m_fd = -1;
    QString m_name;
    unsigned m_index = 0;
    bool m_failed = false; // the next open() makes a new socket
    MacAddress m_mac {};
};

}

std::unique_ptr<EthernetLink> createPlatformEthernetLink()
{
    return std::make_unique<EthernetLinkLinux>();
}

#endif
