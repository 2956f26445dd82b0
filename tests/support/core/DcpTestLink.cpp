#include "DcpTestLink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#ifdef Q_OS_LINUX

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

DcpTestLink::DcpTestLink()
{
    const QString tag = QStringLiteral("tessora-dcp-%1").arg(QCoreApplication::applicationPid());
    m_responderNs = tag + QStringLiteral("-r");
    m_discoveryNs = tag + QStringLiteral("-d");
    m_scriptPath = QDir::temp().filePath(tag + QStringLiteral(".json"));
}

DcpTestLink::~DcpTestLink()
{
    stopResponder();
    leave();
    if (m_created) {
        QString ignored;
        ip({QStringLiteral("netns"), QStringLiteral("del"), m_responderNs}, ignored);
        ip({QStringLiteral("netns"), QStringLiteral("del"), m_discoveryNs}, ignored);
    }
    if (m_originalNs >= 0)
        ::close(m_originalNs);
    QFile::remove(m_scriptPath);
}

bool DcpTestLink::ip(const QStringList &args, QString &why) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ip"), args);
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        why = QStringLiteral("ip %1: %2").arg(args.join(QLatin1Char(' ')),
                                              p.error() == QProcess::FailedToStart ? QStringLiteral("not installed")
                                                                                   : QString::fromLocal8Bit(p.readAll()).trimmed());
        return false;
    }
    return true;
}

// Namespaces of a suite that was killed before it could remove them: their process is gone.
void DcpTestLink::removeLeftovers() const
{
    const QStringList names = QDir(QStringLiteral("/run/netns")).entryList({QStringLiteral("tessora-dcp-*")}, QDir::Files);
    for (const QString &name : names) {
        const QStringList parts = name.split(QLatin1Char('-'));
        bool ok = false;
        const qint64 pid = parts.value(2).toLongLong(&ok);
        if (ok && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) {
            QString ignored;
            ip({QStringLiteral("netns"), QStringLiteral("del"), name}, ignored);
        }
    }
}

bool DcpTestLink::create(QString &why)
{
    if (::geteuid() != 0) {
        why = QStringLiteral("making network namespaces needs root");
        return false;
    }
    if (!QFile::exists(QString::fromLocal8Bit(qgetenv("TESSORA_DCP_RESPONDER")))) {
        why = QStringLiteral("the device stand-in dcp_responder was not built");
        return false;
    }
    removeLeftovers();
    if (!ip({QStringLiteral("netns"), QStringLiteral("add"), m_responderNs}, why))
        return false;
    m_created = true;
    return ip({QStringLiteral("netns"), QStringLiteral("add"), m_discoveryNs}, why) && makeLink(why);
}

bool DcpTestLink::makeLink(QString &why) const
{
    const QString d = QLatin1String(DiscoveryInterface);
    const QString r = QLatin1String(ResponderInterface);
    // Both ends are made inside the namespaces: the link never exists beside the machine's interfaces.
    // The large MTU lets an oversized reply reach the discovery as it was sent.
    return ip({QStringLiteral("-n"), m_responderNs, QStringLiteral("link"), QStringLiteral("add"), r,
                  QStringLiteral("mtu"), QStringLiteral("4000"), QStringLiteral("type"), QStringLiteral("veth"),
                  QStringLiteral("peer"), QStringLiteral("name"), d, QStringLiteral("mtu"), QStringLiteral("4000"),
                  QStringLiteral("netns"), m_discoveryNs},
                 why)
           && ip({QStringLiteral("-n"), m_discoveryNs, QStringLiteral("link"), QStringLiteral("set"), d,
                  QStringLiteral("address"), QLatin1String(DiscoveryMac)},
                 why)
           && ip({QStringLiteral("-n"), m_responderNs, QStringLiteral("link"), QStringLiteral("set"), r,
                  QStringLiteral("up")},
                 why)
           && ip({QStringLiteral("-n"), m_discoveryNs, QStringLiteral("link"), QStringLiteral("set"), d,
                  QStringLiteral("up")},
                 why);
}

bool DcpTestLink::replug(QString &why)
{
    stopResponder();
    return ip({QStringLiteral("-n"), m_discoveryNs, QStringLiteral("link"), QStringLiteral("del"),
               QLatin1String(DiscoveryInterface)},
              why)
           && makeLink(why);
}

bool DcpTestLink::enter(QString &why)
{
    if (m_originalNs < 0)
        m_originalNs = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const QByteArray path = QByteArrayLiteral("/run/netns/") + m_discoveryNs.toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (m_originalNs < 0 || fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) {
        why = QStringLiteral("cannot enter the namespace %1").arg(m_discoveryNs);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    m_entered = true;
    return true;
}

void DcpTestLink::leave()
{
    if (m_entered && m_originalNs >= 0)
        ::setns(m_originalNs, CLONE_NEWNET);
    m_entered = false;
}

bool DcpTestLink::startResponder(const QJsonArray &devices, QString &why)
{
    stopResponder();
    QFile script(m_scriptPath);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || script.write(QJsonDocument(QJsonObject {{QStringLiteral("devices"), devices}}).toJson()) < 0) {
        why = QStringLiteral("cannot write %1").arg(m_scriptPath);
        return false;
    }
    script.close();
    m_output.clear();
    m_responder = std::make_unique<QProcess>();
    m_responder->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_responder->start(QStringLiteral("ip"),
                       {QStringLiteral("netns"), QStringLiteral("exec"), m_responderNs,
                        QString::fromLocal8Bit(qgetenv("TESSORA_DCP_RESPONDER")), QLatin1String(ResponderInterface),
                        m_scriptPath});
    while (m_responder->waitForReadyRead(5000)) {
        m_output += m_responder->readAllStandardOutput();
        if (m_output.contains("READY\n"))
            return true;
    }
    why = QStringLiteral("the responder did not start");
    return false;
}

QStringList DcpTestLink::linesSeen(const QByteArray &prefix)
{
    if (m_responder) {
        m_responder->waitForReadyRead(50);
        m_output += m_responder->readAllStandardOutput();
    }
    QStringList out;
    for (const QByteArray &line : m_output.split('\n'))
        if (line.startsWith(prefix))
            out << QString::fromLatin1(line.mid(prefix.size()));
    return out;
}

QStringList DcpTestLink::signalsSeen()
{
    return linesSeen("SIGNAL ");
}

QStringList DcpTestLink::setsSeen()
{
    return linesSeen("SET ");
}

QStringList DcpTestLink::activeSeen()
{
    QStringList out;
    for (const QString &line : linesSeen(""))
        if (line.startsWith(QLatin1String("ACTIVE ")) || line.startsWith(QLatin1String("INACTIVE ")))
            out << line;
    return out;
}

void DcpTestLink::stopResponder()
{
    if (!m_responder)
        return;
    m_responder->kill();
    m_responder->waitForFinished(5000);
    m_responder.reset();
}

QStringList DcpTestLink::inDiscoveryNamespace(const QStringList &command) const
{
    return QStringList {QStringLiteral("netns"), QStringLiteral("exec"), m_discoveryNs} + command;
}

bool DcpTestLink::setNetRawEffective(bool on)
{
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const quint32 bit = 1u << CAP_NET_RAW;
    if (on)
        data[0].effective |= bit;
    else
        data[0].effective &= ~bit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

#else

// Network namespaces are Linux's: elsewhere the suites skip.
DcpTestLink::DcpTestLink() = default;
DcpTestLink::~DcpTestLink() = default;
bool DcpTestLink::create(QString &why)
{
    why = QStringLiteral("test network namespaces need Linux");
    return false;
}
bool DcpTestLink::enter(QString &why)
{
    why = QStringLiteral("test network namespaces need Linux");
    return false;
}
bool DcpTestLink::replug(QString &why)
{
    why = QStringLiteral("test network namespaces need Linux");
    return false;
}
void DcpTestLink::leave() {}
bool DcpTestLink::startResponder(const QJsonArray &, QString &why)
{
    why = QStringLiteral("test network namespaces need Linux");
    return false;
}
QStringList DcpTestLink::signalsSeen() { return {}; }
QStringList DcpTestLink::setsSeen() { return {}; }
QStringList DcpTestLink::activeSeen() { return {}; }
QStringList DcpTestLink::linesSeen(const QByteArray &) { return {}; }
void DcpTestLink::stopResponder() {}
QStringList DcpTestLink::inDiscoveryNamespace(const QStringList &command) const { return command; }
bool DcpTestLink::setNetRawEffective(bool) { return false; }

#endif
