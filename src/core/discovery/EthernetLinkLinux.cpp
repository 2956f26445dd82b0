#include <QtGlobal>

#ifndef Q_OS_WIN

#include "core/discovery/EthernetLink.h"

#include <QLibrary>
#include <QStringList>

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

// libpcap is loaded when a search starts, so that every command and window that never searches starts
// without it and the libraries it brings (D-Bus, systemd, libgcrypt, ...). Its header gives the types;
// the functions are looked up by name. Most systems name it libpcap.so.1, Debian libpcap.so.0.8.
struct Libpcap {
    QLibrary library;
    QString missing; // why it could not be loaded, once it was tried
    decltype(&::pcap_findalldevs) findalldevs = nullptr;
    decltype(&::pcap_freealldevs) freealldevs = nullptr;
    decltype(&::pcap_create) create = nullptr;
    decltype(&::pcap_set_snaplen) set_snaplen = nullptr;
    decltype(&::pcap_set_promisc) set_promisc = nullptr;
    decltype(&::pcap_set_timeout) set_timeout = nullptr;
    decltype(&::pcap_set_immediate_mode) set_immediate_mode = nullptr;
    decltype(&::pcap_set_buffer_size) set_buffer_size = nullptr;
    decltype(&::pcap_activate) activate = nullptr;
    decltype(&::pcap_geterr) geterr = nullptr;
    decltype(&::pcap_statustostr) statustostr = nullptr;
    decltype(&::pcap_compile) compile = nullptr;
    decltype(&::pcap_setfilter) setfilter = nullptr;
    decltype(&::pcap_freecode) freecode = nullptr;
    decltype(&::pcap_setdirection) setdirection = nullptr;
    decltype(&::pcap_setnonblock) setnonblock = nullptr;
    decltype(&::pcap_sendpacket) sendpacket = nullptr;
    decltype(&::pcap_get_selectable_fd) get_selectable_fd = nullptr;
    decltype(&::pcap_next_ex) next_ex = nullptr;
    decltype(&::pcap_close) close = nullptr;

    template <class F>
    bool resolve(F &f, const char *name)
    {
        f = reinterpret_cast<F>(library.resolve(name));
        if (!f)
            missing = QStringLiteral("%1 has no %2").arg(library.fileName(), QLatin1String(name));
        return f != nullptr;
    }

    bool load()
    {
        if (library.isLoaded())
            return true;
        QStringList tried;
        for (const char *version : {"1", "0.8"}) {
            library.setFileNameAndVersion(QStringLiteral("pcap"), QLatin1String(version));
            if (library.load())
                break;
            tried << QStringLiteral("libpcap.so.%1").arg(QLatin1String(version));
        }
        if (!library.isLoaded()) {
            missing = QStringLiteral("libpcap (%1) is not installed").arg(tried.join(QLatin1String(" or ")));
            return false;
        }
        const bool all = resolve(findalldevs, "pcap_findalldevs") && resolve(freealldevs, "pcap_freealldevs")
                         && resolve(create, "pcap_create") && resolve(set_snaplen, "pcap_set_snaplen")
                         && resolve(set_promisc, "pcap_set_promisc") && resolve(set_timeout, "pcap_set_timeout")
                         && resolve(set_immediate_mode, "pcap_set_immediate_mode")
                         && resolve(set_buffer_size, "pcap_set_buffer_size") && resolve(activate, "pcap_activate")
                         && resolve(geterr, "pcap_geterr") && resolve(statustostr, "pcap_statustostr")
                         && resolve(compile, "pcap_compile") && resolve(setfilter, "pcap_setfilter")
                         && resolve(freecode, "pcap_freecode") && resolve(setdirection, "pcap_setdirection")
                         && resolve(setnonblock, "pcap_setnonblock") && resolve(sendpacket, "pcap_sendpacket")
                         && resolve(get_selectable_fd, "pcap_get_selectable_fd") && resolve(next_ex, "pcap_next_ex")
                         && resolve(close, "pcap_close");
        if (!all)
            library.unload();
        return all;
    }
};

Libpcap &libpcap()
{
    static Libpcap api;
    return api;
}

EthernetLink::Error noLibrary()
{
    return {EthernetLink::Error::Kind::NoCaptureDriver, libpcap().missing};
}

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
        Libpcap &api = libpcap();
        if (!api.load()) {
            error = noLibrary();
            return {};
        }
        char errbuf[PCAP_ERRBUF_SIZE] = {};
        pcap_if_t *all = nullptr;
        if (api.findalldevs(&all, errbuf) != 0) {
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
        api.freealldevs(all);
        return out;
    }

    Error open(const QString &interfaceName) override
    {
        Libpcap &api = libpcap();
        if (!api.load())
            return noLibrary();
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
        m_pcap = api.create(name.constData(), errbuf);
        if (!m_pcap)
            return failure(Error::Kind::Failed, QString::fromLocal8Bit(errbuf));
        api.set_snaplen(m_pcap, SnapLength);
        api.set_promisc(m_pcap, 0);
        api.set_timeout(m_pcap, BufferTimeoutMs);
        api.set_immediate_mode(m_pcap, 1);
        api.set_buffer_size(m_pcap, BufferSize);
        const int rc = api.activate(m_pcap);
        if (rc < 0) {
            const QString detail = QString::fromLocal8Bit(libpcap().geterr(m_pcap));
            close();
            if (rc == PCAP_ERROR_PERM_DENIED)
                return failure(Error::Kind::NoPermission, detail);
            return failure(Error::Kind::Failed, detail.isEmpty() ? QString::fromLatin1(api.statustostr(rc)) : detail);
        }
        bpf_program program {};
        if (api.compile(m_pcap, &program, Filter, 1, PCAP_NETMASK_UNKNOWN) != 0
            || api.setfilter(m_pcap, &program) != 0) {
            const QString detail = QString::fromLocal8Bit(libpcap().geterr(m_pcap));
            api.freecode(&program);
            close();
            return failure(Error::Kind::Failed, detail);
        }
        api.freecode(&program);
        // Our own requests are not answers.
        api.setdirection(m_pcap, PCAP_D_IN);
        if (api.setnonblock(m_pcap, 1, errbuf) != 0) {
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
        if (libpcap().sendpacket(m_pcap, reinterpret_cast<const u_char *>(frame.constData()), int(frame.size())) != 0) {
            m_failed = true;
            return failure(Error::Kind::Failed, QString::fromLocal8Bit(libpcap().geterr(m_pcap)));
        }
        return {};
    }

    std::optional<QByteArray> receive(QDeadlineTimer deadline) override
    {
        if (!m_pcap)
            return std::nullopt;
        Libpcap &api = libpcap();
        const int fd = api.get_selectable_fd(m_pcap);
        for (;;) {
            pcap_pkthdr *header = nullptr;
            const u_char *data = nullptr;
            const int rc = api.next_ex(m_pcap, &header, &data);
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
            libpcap().close(m_pcap);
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
