#include <QtGlobal>

#ifndef Q_OS_WIN

#include "core/discovery/EthernetLink.h"

#include <pcap/pcap.h>

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <net/if_arp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Longer than any Ethernet frame, so that an oversized one reaches the parser as it came; the capture
// ring holds one slot of this size per frame, so fifty answers at once fit in the buffer.
constexpr int SnapLength = 4096;
constexpr int BufferSize = 512 * 1024;
constexpr int BufferTimeoutMs = 10;
// Our EtherType, also behind a VLAN tag; the kernel filters, so other traffic never wakes us up.
constexpr const char *Filter = "ether proto 0x8892 or (vlan and ether proto 0x8892)";

// The hardware address of an Ethernet interface; nullopt for every other kind (loopback, tunnels,
// the "any" pseudo-device).
std::optional<MacAddress> ethernetAddress(const char *name)
{
    if (std::strlen(name) >= IFNAMSIZ)
        return std::nullopt;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    ifreq req {};
    std::strncpy(req.ifr_name, name, IFNAMSIZ - 1);
    const int rc = ::ioctl(fd, SIOCGIFHWADDR, &req);
    ::close(fd);
    if (rc < 0 || req.ifr_hwaddr.sa_family != ARPHRD_ETHER)
        return std::nullopt;
    MacAddress mac;
    std::memcpy(mac.data(), req.ifr_hwaddr.sa_data, mac.size());
    return mac;
}

EthernetLink::Error failure(EthernetLink::Error::Kind kind, const QString &detail)
{
    return {kind, detail};
}

class EthernetLinkLinux final : public EthernetLink {
public:
    ~EthernetLinkLinux() override { close(); }

    QList<Interface> interfaces(Error &error) override
    {
        error = {};
        char errbuf[PCAP_ERRBUF_SIZE] = {};
        pcap_if_t *all = nullptr;
        if (pcap_findalldevs(&all, errbuf) != 0) {
            error = failure(Error::Kind::Failed, QString::fromLocal8Bit(errbuf));
            return {};
        }
        QList<Interface> out;
        for (pcap_if_t *d = all; d; d = d->next) {
            if (d->flags & PCAP_IF_LOOPBACK)
                continue;
            if (const std::optional<MacAddress> mac = ethernetAddress(d->name))
                out.append({QString::fromLocal8Bit(d->name), QString::fromLocal8Bit(d->description ? d->description : ""),
                            *mac});
        }
        pcap_freealldevs(all);
        return out;
    }

    Error open(const QString &interfaceName) override
    {
        const QByteArray name = interfaceName.toLocal8Bit();
        // Closing a capture costs the kernel tens of milliseconds: one stays open for its interface,
        // unless it failed or the interface is another one now (an adapter plugged out and in again
        // comes back with a new index, and the old capture stays bound to the one that is gone).
        if (m_pcap && interfaceName == m_name && !m_failed && ::if_nametoindex(name.constData()) == m_index)
            return {};
        close();
        const std::optional<MacAddress> mac = ethernetAddress(name.constData());
        if (!mac)
            return failure(Error::Kind::Failed, QStringLiteral("\"%1\" is not an Ethernet interface").arg(interfaceName));
        char errbuf[PCAP_ERRBUF_SIZE] = {};
        m_pcap = pcap_create(name.constData(), errbuf);
        if (!m_pcap)
            return failure(Error::Kind::Failed, QString::fromLocal8Bit(errbuf));
        pcap_set_snaplen(m_pcap, SnapLength);
        pcap_set_promisc(m_pcap, 0);
        pcap_set_timeout(m_pcap, BufferTimeoutMs);
        pcap_set_immediate_mode(m_pcap, 1);
        pcap_set_buffer_size(m_pcap, BufferSize);
        const int rc = pcap_activate(m_pcap);
        if (rc < 0) {
            const QString detail = QString::fromLocal8Bit(pcap_geterr(m_pcap));
            close();
            if (rc == PCAP_ERROR_PERM_DENIED)
                return failure(Error::Kind::NoPermission, detail);
            return failure(Error::Kind::Failed, detail.isEmpty() ? QString::fromLatin1(pcap_statustostr(rc)) : detail);
        }
        bpf_program program {};
        if (pcap_compile(m_pcap, &program, Filter, 1, PCAP_NETMASK_UNKNOWN) != 0
            || pcap_setfilter(m_pcap, &program) != 0) {
            const QString detail = QString::fromLocal8Bit(pcap_geterr(m_pcap));
            pcap_freecode(&program);
            close();
            return failure(Error::Kind::Failed, detail);
        }
        pcap_freecode(&program);
        // Our own requests are not answers.
        pcap_setdirection(m_pcap, PCAP_D_IN);
        if (pcap_setnonblock(m_pcap, 1, errbuf) != 0) {
            close();
            return failure(Error::Kind::Failed, QString::fromLocal8Bit(errbuf));
        }
        m_mac = *mac;
        m_name = interfaceName;
        m_index = ::if_nametoindex(name.constData());
        m_failed = false;
        return {};
    }

    MacAddress localMac() const override { return m_mac; }

    Error send(const QByteArray &frame) override
    {
        if (!m_pcap)
            return failure(Error::Kind::Failed, QStringLiteral("The network interface is not open"));
        if (pcap_sendpacket(m_pcap, reinterpret_cast<const u_char *>(frame.constData()), int(frame.size())) != 0) {
            m_failed = true;
            return failure(Error::Kind::Failed, QString::fromLocal8Bit(pcap_geterr(m_pcap)));
        }
        return {};
    }

    std::optional<QByteArray> receive(QDeadlineTimer deadline) override
    {
        if (!m_pcap)
            return std::nullopt;
        const int fd = pcap_get_selectable_fd(m_pcap);
        for (;;) {
            pcap_pkthdr *header = nullptr;
            const u_char *data = nullptr;
            const int rc = pcap_next_ex(m_pcap, &header, &data);
            if (rc == 1) {
                if (header->caplen != header->len)
                    continue;
                return QByteArray(reinterpret_cast<const char *>(data), qsizetype(header->caplen));
            }
            if (deadline.hasExpired())
                return std::nullopt;
            const qint64 left = deadline.isForever() ? BufferTimeoutMs : deadline.remainingTime();
            const int waitMs = int(qMin<qint64>(left, BufferTimeoutMs));
            // A capture that failed (the interface went away) has nothing more to give: wait out the
            // time instead of asking it again and again.
            pollfd pfd {fd, POLLIN, 0};
            if (rc < 0 || fd < 0) {
                m_failed = true;
                ::poll(nullptr, 0, waitMs);
                return std::nullopt;
            }
            const int ready = ::poll(&pfd, 1, waitMs);
            if (ready < 0 && errno != EINTR)
                return std::nullopt;
        }
    }

private:
    void close()
    {
        if (m_pcap)
            pcap_close(m_pcap);
        m_pcap = nullptr;
    }

    pcap_t *m_pcap = nullptr;
    QString m_name;
    unsigned m_index = 0;
    bool m_failed = false; // the next open() makes a new capture
    MacAddress m_mac {};
};

}

std::unique_ptr<EthernetLink> createPlatformEthernetLink()
{
    return std::make_unique<EthernetLinkLinux>();
}

#endif
