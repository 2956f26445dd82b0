#include <QtGlobal>

#ifdef Q_OS_WIN

#include "core/discovery/EthernetLink.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <QDir>
#include <QStringList>

#include <cstring>
#include <map>
#include <string>
#include <vector>

// Npcap's wpcap.dll is loaded at run time, so that the configurator starts and everything but the
// search works on a machine without the capture driver. The few declarations below are the stable C
// interface of the pcap library, as its documentation gives them.
namespace {

struct pcap;
using pcap_t = pcap;
using bpf_u_int32 = unsigned int;

struct pcap_pkthdr {
    timeval ts;
    bpf_u_int32 caplen;
    bpf_u_int32 len;
};

struct pcap_addr;
struct pcap_if {
    pcap_if *next;
    char *name;
    char *description;
    pcap_addr *addresses;
    bpf_u_int32 flags;
};
using pcap_if_t = pcap_if;

struct bpf_insn;
struct bpf_program {
    unsigned int bf_len;
    bpf_insn *bf_insns;
};

constexpr int PCAP_ERRBUF_SIZE = 256;
constexpr bpf_u_int32 PCAP_IF_LOOPBACK = 0x00000001;
constexpr int PCAP_ERROR_PERM_DENIED = -8;
constexpr bpf_u_int32 PCAP_NETMASK_UNKNOWN = 0xffffffff;

constexpr int SnapLength = 4096;
constexpr int BufferTimeoutMs = 10;
constexpr int PollPauseMs = 1;
constexpr const char *Filter = "ether proto 0x8892 or (vlan and ether proto 0x8892)";

// Wine marks the libraries it implements itself in the header of their image.
bool wineBuiltin(HMODULE module)
{
    static const char signature[] = "Wine builtin DLL";
    return std::memcmp(reinterpret_cast<const char *>(module) + 0x40, signature, sizeof signature - 1) == 0;
}

// The functions of wpcap.dll we call.
struct Wpcap {
    HMODULE module = nullptr;
    int (*findalldevs)(pcap_if_t **, char *) = nullptr;
    void (*freealldevs)(pcap_if_t *) = nullptr;
    pcap_t *(*create)(const char *, char *) = nullptr;
    int (*set_snaplen)(pcap_t *, int) = nullptr;
    int (*set_promisc)(pcap_t *, int) = nullptr;
    int (*set_timeout)(pcap_t *, int) = nullptr;
    int (*set_immediate_mode)(pcap_t *, int) = nullptr; // optional, see open()
    int (*setmintocopy)(pcap_t *, int) = nullptr;       // optional, see open()
    int (*setnonblock)(pcap_t *, int, char *) = nullptr;
    bool wine = false; // Wine's own wpcap.dll, over the system's libpcap
    int (*activate)(pcap_t *) = nullptr;
    char *(*geterr)(pcap_t *) = nullptr;
    const char *(*statustostr)(int) = nullptr;
    int (*compile)(pcap_t *, bpf_program *, const char *, int, bpf_u_int32) = nullptr;
    int (*setfilter)(pcap_t *, bpf_program *) = nullptr;
    void (*freecode)(bpf_program *) = nullptr;
    int (*sendpacket)(pcap_t *, const unsigned char *, int) = nullptr;
    int (*next_ex)(pcap_t *, pcap_pkthdr **, const unsigned char **) = nullptr;
    void (*close)(pcap_t *) = nullptr;

    template <class F>
    void resolve(F &f, const char *name, QStringList &missing)
    {
        f = reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)));
        if (!f)
            missing << QString::fromLatin1(name);
    }

    // The library at path (Npcap installs it as System32\Npcap\wpcap.dll, its Packet.dll beside it).
    // One that lacks functions is not used, and the error names them: an old WinPcap or Wine's own
    // wpcap.dll is not the missing Npcap a user would otherwise be told to install. Tried again at each
    // call until it loads, so that Npcap installed meanwhile is found.
    EthernetLink::Error load(const std::wstring &path)
    {
        if (module)
            return {};
        module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!module)
            return {EthernetLink::Error::Kind::NoCaptureDriver, QStringLiteral("Npcap (wpcap.dll) is not installed")};
        QStringList missing;
        resolve(findalldevs, "pcap_findalldevs", missing);
        resolve(freealldevs, "pcap_freealldevs", missing);
        resolve(create, "pcap_create", missing);
        resolve(set_snaplen, "pcap_set_snaplen", missing);
        resolve(set_promisc, "pcap_set_promisc", missing);
        resolve(set_timeout, "pcap_set_timeout", missing);
        // Immediate delivery of each frame: pcap_set_immediate_mode where the library has it, else a
        // minimum of 0 bytes to copy. Without either, the short buffer timeout still ends every wait.
        // Wine's own wpcap.dll lists pcap_setmintocopy, but as a stub that ends the program when called;
        // it hands the capture to the system's libpcap, whose buffer timeout does the same.
        QStringList optional;
        resolve(set_immediate_mode, "pcap_set_immediate_mode", optional);
        resolve(setmintocopy, "pcap_setmintocopy", optional);
        wine = wineBuiltin(module);
        if (wine)
            setmintocopy = nullptr;
        resolve(activate, "pcap_activate", missing);
        resolve(geterr, "pcap_geterr", missing);
        resolve(statustostr, "pcap_statustostr", missing);
        resolve(compile, "pcap_compile", missing);
        resolve(setfilter, "pcap_setfilter", missing);
        resolve(freecode, "pcap_freecode", missing);
        resolve(sendpacket, "pcap_sendpacket", missing);
        resolve(next_ex, "pcap_next_ex", missing);
        if (wine)
            resolve(setnonblock, "pcap_setnonblock", missing);
        resolve(close, "pcap_close", missing);
        if (!missing.isEmpty()) {
            FreeLibrary(module);
            module = nullptr;
            return {EthernetLink::Error::Kind::IncompleteCaptureDriver, missing.join(QStringLiteral(", "))};
        }
        return {};
    }
};

// One loaded library per path, for the life of the program.
Wpcap &wpcap(const std::wstring &path)
{
    static std::map<std::wstring, Wpcap> libraries;
    return libraries[path];
}

std::wstring npcapLibrary()
{
    wchar_t system[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    return std::wstring(system) + L"\\Npcap\\wpcap.dll";
}

// Npcap names an adapter \Device\NPF_{GUID}; the system's adapter list knows it as {GUID}.
std::optional<MacAddress> adapterAddress(const QString &pcapName)
{
    const QString guid = pcapName.mid(pcapName.indexOf(QLatin1Char('{')));
    ULONG size = 16 * 1024;
    std::vector<char> buffer;
    ULONG rc = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 3 && rc == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        rc = GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                  nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()), &size);
    }
    if (rc != NO_ERROR)
        return std::nullopt;
    for (auto *a = reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()); a; a = a->Next) {
        if (QString::fromLatin1(a->AdapterName).compare(guid, Qt::CaseInsensitive) != 0)
            continue;
        if (a->IfType == IF_TYPE_SOFTWARE_LOOPBACK || a->PhysicalAddressLength != 6)
            return std::nullopt;
        MacAddress mac;
        std::memcpy(mac.data(), a->PhysicalAddress, mac.size());
        return mac;
    }
    return std::nullopt;
}

class EthernetLinkWin final : public EthernetLink {
public:
    explicit EthernetLinkWin(std::wstring library) : m_library(std::move(library)) {}
    ~EthernetLinkWin() override { close(); }

    QList<Interface> interfaces(Error &error) override
    {
        Wpcap &api = wpcap(m_library);
        error = api.load(m_library);
        if (!error.ok())
            return {};
        char errbuf[PCAP_ERRBUF_SIZE] = {};
        pcap_if_t *all = nullptr;
        if (api.findalldevs(&all, errbuf) != 0) {
            error = {Error::Kind::Failed, QString::fromLocal8Bit(errbuf)};
            return {};
        }
        QList<Interface> out;
        for (pcap_if_t *d = all; d; d = d->next) {
            if (d->flags & PCAP_IF_LOOPBACK)
                continue;
            const QString name = QString::fromLocal8Bit(d->name);
            if (const std::optional<MacAddress> mac = adapterAddress(name))
                out.append({name, QString::fromLocal8Bit(d->description ? d->description : ""), *mac});
        }
        api.freealldevs(all);
        return out;
    }

    Error open(const QString &interfaceName) override
    {
        // Closing a capture costs the kernel tens of milliseconds: one stays open for its interface,
        // unless it failed (an adapter plugged out and in again leaves the old capture dead).
        if (m_pcap && interfaceName == m_name && !m_failed)
            return {};
        close();
        Wpcap &api = wpcap(m_library);
        if (const Error loaded = api.load(m_library); !loaded.ok())
            return loaded;
        const std::optional<MacAddress> mac = adapterAddress(interfaceName);
        if (!mac)
            return {Error::Kind::Failed, QStringLiteral("\"%1\" is not an Ethernet adapter").arg(interfaceName)};
        char errbuf[PCAP_ERRBUF_SIZE] = {};
        const QByteArray name = interfaceName.toLocal8Bit();
        m_pcap = api.create(name.constData(), errbuf);
        if (!m_pcap)
            return {Error::Kind::Failed, QString::fromLocal8Bit(errbuf)};
        api.set_snaplen(m_pcap, SnapLength);
        api.set_promisc(m_pcap, 0);
        api.set_timeout(m_pcap, BufferTimeoutMs);
        if (api.set_immediate_mode)
            api.set_immediate_mode(m_pcap, 1);
        const int rc = api.activate(m_pcap);
        if (rc < 0) {
            const QString detail = QString::fromLocal8Bit(api.geterr(m_pcap));
            close();
            // Npcap installed for administrators only refuses everybody else.
            if (rc == PCAP_ERROR_PERM_DENIED)
                return {Error::Kind::NoPermission, detail};
            return {Error::Kind::Failed, detail.isEmpty() ? QString::fromLatin1(api.statustostr(rc)) : detail};
        }
        // Without immediate mode, frames are handed over as soon as they are copied (set on the activated
        // capture, as the call requires), or at the end of the short buffer timeout at the latest.
        if (!api.set_immediate_mode && api.setmintocopy)
            api.setmintocopy(m_pcap, 0);
        // Linux's libpcap waits for the next frame however long it takes once one block of frames was
        // handed over (the buffer timeout of its memory-mapped capture runs only while frames wait), so a
        // search would never end. Under Wine the capture is read without waiting, and receive() paces it.
        m_polled = api.wine && api.setnonblock(m_pcap, 1, errbuf) == 0;
        if (api.wine && !m_polled) {
            const QString detail = QString::fromLocal8Bit(errbuf);
            close();
            return {Error::Kind::Failed, detail};
        }
        bpf_program program {};
        if (api.compile(m_pcap, &program, Filter, 1, PCAP_NETMASK_UNKNOWN) != 0 || api.setfilter(m_pcap, &program) != 0) {
            const QString detail = QString::fromLocal8Bit(api.geterr(m_pcap));
            api.freecode(&program);
            close();
            return {Error::Kind::Failed, detail};
        }
        api.freecode(&program);
        m_mac = *mac;
        m_name = interfaceName;
        m_failed = false;
        return {};
    }

    MacAddress localMac() const override { return m_mac; }

    Error send(const QByteArray &frame) override
    {
        if (!m_pcap)
            return {Error::Kind::Failed, QStringLiteral("The network adapter is not open")};
        Wpcap &api = wpcap(m_library);
        if (api.sendpacket(m_pcap, reinterpret_cast<const unsigned char *>(frame.constData()), int(frame.size())) != 0) {
            m_failed = true;
            return {Error::Kind::Failed, QString::fromLocal8Bit(api.geterr(m_pcap))};
        }
        return {};
    }

    // pcap_next_ex returns after the buffer timeout when nothing came (at once when polled); our own
    // requests are seen too (Npcap has no direction filter) and are skipped by their sender address.
    std::optional<QByteArray> receive(QDeadlineTimer deadline) override
    {
        if (!m_pcap)
            return std::nullopt;
        Wpcap &api = wpcap(m_library);
        while (!deadline.hasExpired()) {
            pcap_pkthdr *header = nullptr;
            const unsigned char *data = nullptr;
            const int rc = api.next_ex(m_pcap, &header, &data);
            if (rc < 0) {
                m_failed = true;
                return std::nullopt;
            }
            if (rc == 0 && m_polled)
                Sleep(PollPauseMs);
            if (rc == 0 || header->caplen != header->len || header->caplen < 12)
                continue;
            if (std::memcmp(data + 6, m_mac.data(), m_mac.size()) == 0)
                continue;
            return QByteArray(reinterpret_cast<const char *>(data), qsizetype(header->caplen));
        }
        return std::nullopt;
    }

private:
    void close()
    {
        if (m_pcap)
            wpcap(m_library).close(m_pcap);
        m_pcap = nullptr;
    }

    std::wstring m_library;
    pcap_t *m_pcap = nullptr;
    QString m_name;
    bool m_failed = false; // the next open() makes a new capture
    bool m_polled = false; // read without waiting (see open())
    MacAddress m_mac {};
};

}

std::unique_ptr<EthernetLink> createPlatformEthernetLink()
{
    return std::make_unique<EthernetLinkWin>(npcapLibrary());
}

std::unique_ptr<EthernetLink> createNpcapEthernetLink(const QString &libraryPath)
{
    return std::make_unique<EthernetLinkWin>(QDir::toNativeSeparators(libraryPath).toStdWString());
}

#endif
