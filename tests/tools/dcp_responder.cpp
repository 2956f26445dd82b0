// A stand-in for PROFINET devices on a test link: answers DCP Identify requests (all, or by name of
// station) and Set requests on one interface, as the devices of a JSON script would, some of them with
// deliberately broken frames. A Set of the name of station or the IP parameters, or a reset to factory
// settings, changes the device: later Identify answers carry the new values.
//   dcp_responder INTERFACE SCRIPT.json
// Prints "READY" once it listens, "SIGNAL <mac>" for every Signal request to one of its devices, and
// for every other Set request to one of them "SET <mac> name <qualifier> <name>",
// "SET <mac> ip <qualifier> <address> <mask> <gateway>" or "SET <mac> reset <qualifier>" (qualifiers
// in hexadecimal), also when the device does not answer or refuses it.
// A device of the script may carry "count": N (N devices with consecutive MAC addresses), "ipInfo"
// (the IP block's block info; 1 when it has an address, else 0), "refuse": E (every Set but the Signal
// is answered with the block error E and changes nothing), "refuseValues": [...] (names of station and
// addresses it does not take), "typeHex" (the bytes of the type of station), and a "fault".
// As a real device does, every device answers block error 3 (suboption not set) to a name of station or
// an address it does not take: one PROFINET or IPv4 forbids, or one of its "refuseValues". And it does
// not bring up an address set before its name until it has a name: "ACTIVE <mac> <address>" is printed
// when a device starts to use an address (or another one), "INACTIVE <mac>" when it stops (the Identify
// answer still says "set" in between, as the device's does).
// Linux only: a packet socket, and frames written out here byte by byte, apart from the configurator's
// own code.
#include "DcpTestBytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <thread>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <csignal>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr quint16 DcpType = 0x8892;

struct Device {
    QByteArray mac;
    QByteArray name;
    QByteArray type;
    bool hasIp = false;
    quint32 ip = 0, mask = 0, gateway = 0;
    int ipInfo = 0;
    int refuse = 0;
    int vendor = -1;
    int device = -1;
    int role = -1;
    bool vlan = false;
    QStringList refuseValues;
    quint32 activeIp = 0; // the address it uses: it has one and a name of station
    // "", "truncated", "oversized", "block-overrun", "bad-name", "wrong-xid", "silent-signal", "silent-set"
    // (takes Set requests without answering), "unsupported-set" (answers them: service not supported)
    QString fault;
};

using DcpTestBytes::u16;

QByteArray u32(quint32 v)
{
    return u16(int(v >> 16)) + u16(int(v & 0xFFFF));
}

using DcpTestBytes::block;

quint32 ipv4(const QJsonValue &v)
{
    in_addr a {};
    if (!v.isString() || inet_pton(AF_INET, v.toString().toLatin1().constData(), &a) != 1)
        return 0;
    return ntohl(a.s_addr);
}

QByteArray mac(const QString &text)
{
    return QByteArray::fromHex(text.toLatin1().replace(':', ""));
}

QByteArray ethernet(const QByteArray &to, const Device &d)
{
    QByteArray f = to + d.mac;
    if (d.vlan)
        f += QByteArray::fromHex("8100c000");
    return f + u16(DcpType);
}

QByteArray identifyResponse(const Device &d, const QByteArray &to, quint32 xid)
{
    QByteArray blocks;
    if (d.hasIp)
        blocks += block(1, 2, u16(d.ipInfo) + u32(d.ip) + u32(d.mask) + u32(d.gateway));
    if (!d.type.isNull())
        blocks += block(2, 1, u16(0) + d.type);
    if (!d.name.isNull())
        blocks += block(2, 2, u16(0) + d.name);
    if (d.vendor >= 0)
        blocks += block(2, 3, u16(0) + u16(d.vendor) + u16(d.device));
    if (d.role >= 0)
        blocks += block(2, 4, u16(0) + char(d.role) + '\0');
    if (d.fault == QLatin1String("block-overrun"))
        blocks += QByteArray::fromHex("020500400000");
    if (d.fault == QLatin1String("bad-name"))
        blocks += block(2, 2, u16(0) + QByteArray("x\x01y", 3));

    int dataLength = int(blocks.size());
    if (d.fault == QLatin1String("truncated"))
        dataLength += 16;
    QByteArray f = ethernet(to, d) + u16(0xFEFF) + char(0x05) + char(0x01);
    f += u32(d.fault == QLatin1String("wrong-xid") ? xid + 1 : xid);
    f += u16(0) + u16(dataLength) + blocks;
    if (d.fault == QLatin1String("oversized"))
        f += QByteArray(2000 - f.size(), '\0');
    else if (f.size() < 60 && d.fault != QLatin1String("truncated"))
        f += QByteArray(60 - f.size(), '\0');
    return f;
}

QByteArray setResponse(const Device &d, const QByteArray &to, quint32 xid, const QByteArray &option, int error)
{
    const bool unsupported = d.fault == QLatin1String("unsupported-set");
    QByteArray f = ethernet(to, d) + u16(0xFEFD) + char(0x04) + char(unsupported ? 0x05 : 0x01) + u32(xid) + u16(0);
    const QByteArray blocks = unsupported ? QByteArray() : block(5, 4, option + char(error));
    f += u16(int(blocks.size())) + blocks;
    return f + QByteArray(qMax<qsizetype>(0, 60 - f.size()), '\0');
}

QString ipText(quint32 a)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
}

quint32 at32(const QByteArray &b, int at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8
           | quint8(b[at + 3]);
}

// The name rules of PROFINET, written out here apart from the configurator's own.
bool nameTaken(const QByteArray &name)
{
    if (name.isEmpty() || name.size() > 240)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    const QList<QByteArray> labels = name.split('.');
    bool allDigits = labels.size() == 4;
    for (const QByteArray &l : labels) {
        if (l.isEmpty() || l.size() > 63 || l.startsWith('-') || l.endsWith('-'))
            return false;
        for (char c : l)
            allDigits = allDigits && c >= '0' && c <= '9';
    }
    if (allDigits)
        return false;
    const QByteArray first = labels.first();
    const auto digits = [&](int from, int n) {
        for (int i = from; i < from + n; ++i)
            if (i >= first.size() || first[i] < '0' || first[i] > '9')
                return false;
        return true;
    };
    if (first.startsWith("port-") && digits(5, 3) && (first.size() == 8 || (first.size() == 14 && first[8] == '-' && digits(9, 5))))
        return false;
    return true;
}

// The address rules of IPv4 as the device applies them.
bool addressTaken(quint32 ip, quint32 mask, quint32 gateway)
{
    const quint32 host = ~mask;
    if ((host & (host + 1)) != 0)
        return false;
    const quint32 first = ip >> 24;
    if (first == 0 || first == 127 || first >= 224)
        return false;
    if (host > 1 && ((ip & host) == 0 || (ip & host) == host))
        return false;
    if (gateway != 0 && ((gateway & mask) != (ip & mask) || gateway == ip))
        return false;
    return true;
}

// Whether a Set of this block is one the device does not take.
bool refusesValue(const Device &d, const QByteArray &option, const QByteArray &value)
{
    if (option == QByteArray("\x02\x02", 2)) {
        const QByteArray name = value.mid(2);
        return !nameTaken(name) || d.refuseValues.contains(QString::fromLatin1(name));
    }
    if (option == QByteArray("\x01\x02", 2) && value.size() == 14) {
        const quint32 ip = at32(value, 2);
        return !addressTaken(ip, at32(value, 6), at32(value, 10)) || d.refuseValues.contains(ipText(ip));
    }
    return false;
}

// The address is used once the device has one and a name of station.
quint32 activeAddress(const Device &d)
{
    return d.hasIp && !d.name.isEmpty() ? d.ip : 0;
}

void updateActive(Device &d)
{
    const quint32 now = activeAddress(d);
    if (now == d.activeIp)
        return;
    d.activeIp = now;
    if (now)
        std::printf("ACTIVE %s %s\n", d.mac.toHex(':').constData(), qPrintable(ipText(now)));
    else
        std::printf("INACTIVE %s\n", d.mac.toHex(':').constData());
    std::fflush(stdout);
}

// Carries out one Set block on the device; what it did, for the report line.
QString apply(Device &d, const QByteArray &option, const QByteArray &value, bool change)
{
    const int qualifier = value.size() >= 2 ? quint8(value[0]) << 8 | quint8(value[1]) : -1;
    const QString q = QString::number(qualifier, 16);
    if (option == QByteArray("\x02\x02", 2)) {
        if (change)
            d.name = value.mid(2);
        return QStringLiteral("name %1 %2").arg(q, QString::fromLatin1(value.mid(2)));
    }
    if (option == QByteArray("\x01\x02", 2) && value.size() == 14) {
        if (change) {
            d.hasIp = true;
            d.ip = at32(value, 2);
            d.mask = at32(value, 6);
            d.gateway = at32(value, 10);
            d.ipInfo = d.ip != 0 ? 1 : 0;
        }
        return QStringLiteral("ip %1 %2 %3 %4").arg(q, ipText(at32(value, 2)), ipText(at32(value, 6)), ipText(at32(value, 10)));
    }
    if (option == QByteArray("\x05\x06", 2)) {
        if (change) {
            d.name = QByteArray("");
            d.ip = d.mask = d.gateway = 0;
            d.ipInfo = 0;
        }
        return QStringLiteral("reset %1").arg(q);
    }
    return QStringLiteral("other %1").arg(QString::fromLatin1(option.toHex()));
}

std::vector<Device> readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<Device> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll()).object().value("devices").toArray()) {
        const QJsonObject o = v.toObject();
        Device d;
        d.refuse = o.value("refuse").toInt(0);
        d.mac = mac(o.value("mac").toString());
        if (o.contains("name"))
            d.name = o.value("name").toString().toLatin1();
        if (o.contains("type"))
            d.type = o.value("type").toString().toLatin1();
        if (o.contains("typeHex")) // the type of station's bytes as they are sent
            d.type = QByteArray::fromHex(o.value("typeHex").toString().toLatin1());
        d.hasIp = o.contains("ip");
        d.ip = ipv4(o.value("ip"));
        d.mask = ipv4(o.value("mask"));
        d.gateway = ipv4(o.value("gateway"));
        d.vendor = o.value("vendor").toInt(-1);
        d.device = o.value("device").toInt(-1);
        d.role = o.value("role").toInt(-1);
        d.vlan = o.value("vlan").toBool();
        d.ipInfo = o.value("ipInfo").toInt(d.ip != 0 ? 1 : 0);
        d.fault = o.value("fault").toString();
        for (const QJsonValue &refused : o.value("refuseValues").toArray())
            d.refuseValues << refused.toString();
        d.activeIp = activeAddress(d);
        const int count = o.value("count").toInt(1);
        for (int i = 0; i < count; ++i) {
            Device copy = d;
            copy.mac[4] = char(quint8(d.mac[4]) + (i >> 8));
            copy.mac[5] = char(quint8(d.mac[5]) + (i & 0xFF));
            out.push_back(copy);
        }
    }
    return out;
}

}

int main(int argc, char **argv)
{
    // Gone with the suite that started it, even when that one crashed.
    const pid_t suite = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != suite)
        return 1;
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: dcp_responder INTERFACE SCRIPT.json\n");
        return 2;
    }
    std::vector<Device> devices = readScript(QString::fromLocal8Bit(argv[2]));
    const unsigned index = if_nametoindex(argv[1]);
    const int fd = ::socket(AF_PACKET, SOCK_RAW, htons(DcpType));
    if (devices.empty() || index == 0 || fd < 0) {
        std::fprintf(stderr, "dcp_responder: no devices, no interface or no packet socket\n");
        return 1;
    }
    sockaddr_ll at {};
    at.sll_family = AF_PACKET;
    at.sll_protocol = htons(DcpType);
    at.sll_ifindex = int(index);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0) {
        std::perror("bind");
        return 1;
    }
    std::printf("READY\n");
    std::fflush(stdout);

    const auto send = [&](const QByteArray &frame) { (void)::send(fd, frame.constData(), size_t(frame.size()), 0); };
    unsigned char buf[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 26)
            continue;
        const QByteArray f(reinterpret_cast<const char *>(buf), qsizetype(n));
        const QByteArray to = f.mid(6, 6);
        const int frameId = quint8(f[14]) << 8 | quint8(f[15]);
        const quint8 service = quint8(f[16]);
        const quint8 serviceType = quint8(f[17]);
        const quint32 xid = quint32(quint8(f[18])) << 24 | quint32(quint8(f[19])) << 16 | quint32(quint8(f[20])) << 8
                            | quint8(f[21]);
        if (serviceType != 0)
            continue;
        if (frameId == 0xFEFE && service == 0x05) {
            // A request with a name of station as its filter is for the devices of that name only.
            QByteArray filter;
            const bool byName = f.size() >= 30 && f.mid(26, 2) == QByteArray("\x02\x02", 2);
            if (byName)
                filter = f.mid(30, quint8(f[28]) << 8 | quint8(f[29]));
            // Each device answers at a random step of the response delay, as the devices do.
            const int factor = qMax(1, quint8(f[22]) << 8 | quint8(f[23]));
            std::vector<std::pair<int, size_t>> order;
            for (size_t i = 0; i < devices.size(); ++i)
                if (!byName || devices[i].name == filter)
                    order.push_back({int(QRandomGenerator::global()->bounded(factor)) * 10, i});
            std::sort(order.begin(), order.end());
            const auto start = std::chrono::steady_clock::now();
            for (const auto &[delayMs, i] : order) {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(delayMs));
                send(identifyResponse(devices[i], to, xid));
            }
        } else if (frameId == 0xFEFD && service == 0x04 && f.size() >= 30) {
            const QByteArray option = f.mid(26, 2);
            const QByteArray value = f.mid(30, quint8(f[28]) << 8 | quint8(f[29]));
            for (Device &d : devices) {
                if (d.mac != f.left(6))
                    continue;
                if (option == QByteArray("\x05\x03", 2)) {
                    std::printf("SIGNAL %s\n", d.mac.toHex(':').constData());
                    std::fflush(stdout);
                    if (d.fault != QLatin1String("silent-signal"))
                        send(setResponse(d, to, xid, option, 0));
                    continue;
                }
                const bool silent = d.fault == QLatin1String("silent-set");
                const bool carriesOut = d.refuse == 0 && !silent && d.fault != QLatin1String("unsupported-set");
                const bool refused = carriesOut && refusesValue(d, option, value);
                const QString done = apply(d, option, value, carriesOut && !refused);
                std::printf("SET %s %s\n", d.mac.toHex(':').constData(), qPrintable(done));
                std::fflush(stdout);
                updateActive(d);
                if (!silent)
                    send(setResponse(d, to, xid, option, refused ? 3 : d.refuse));
            }
        }
    }
}
