#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// A private test network for the DCP suites: two network namespaces joined by a veth pair, one with
// the device stand-in (dcp_responder), the other for the discovery. The test process itself moves into
// the discovery namespace, so every frame it sends stays on this link and never reaches a real
// interface of the machine. Everything is removed again when the object goes, also after a failure.
class DcpTestLink {
public:
    static constexpr const char *DiscoveryInterface = "dcp-d";
    static constexpr const char *ResponderInterface = "dcp-r";
    static constexpr const char *DiscoveryMac = "02:00:00:00:d0:01";

    DcpTestLink();
    ~DcpTestLink();
    DcpTestLink(const DcpTestLink &) = delete;
    DcpTestLink &operator=(const DcpTestLink &) = delete;

    // Makes the namespaces and the link; false with the reason where this machine cannot (not root,
    // no network namespaces).
    bool create(QString &why);
    // Removes the link and makes it again under the same names, as when a USB adapter is plugged out
    // and in: the interface comes back with a new index. The responder has to be started again.
    bool replug(QString &why);
    // Moves the calling thread into the discovery namespace (and back with leave()).
    bool enter(QString &why);
    void leave();
    // create(), then enter(): the link made and this thread inside it, as a suite or benchmark starts.
    bool setUp(QString &why) { return create(why) && enter(why); }

    // Starts the responder with the given devices (JSON objects, see tests/tools/dcp_responder.cpp) and
    // waits until it listens. A running one is stopped first.
    bool startResponder(const QJsonArray &devices, QString &why);
    // The Signal requests the responder saw so far, as MAC addresses.
    QStringList signalsSeen();
    // The other Set requests it saw so far, one "<mac> name|ip|reset ..." line each (see the responder).
    QStringList setsSeen();
    // When devices started to use an address ("ACTIVE <mac> <address>") and stopped ("INACTIVE <mac>"),
    // in order.
    QStringList activeSeen();
    void stopResponder();

    // Arguments that run a program inside the discovery namespace: "ip netns exec NAME ...".
    QStringList inDiscoveryNamespace(const QStringList &command) const;

    // Takes CAP_NET_RAW out of (or back into) the calling thread's effective capabilities, as for a
    // user the system does not allow raw frames.
    static bool setNetRawEffective(bool on);

private:
    bool ip(const QStringList &args, QString &why) const;
    bool makeLink(QString &why) const;
    QStringList linesSeen(const QByteArray &prefix);
    void removeLeftovers() const;

    QString m_responderNs;
    QString m_discoveryNs;
    bool m_created = false;
    int m_originalNs = -1;
    bool m_entered = false;
    std::unique_ptr<QProcess> m_responder;
    QString m_scriptPath;
    QByteArray m_output;
};
