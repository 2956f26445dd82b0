#pragma once
#include "core/discovery/DcpFrame.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Raw Ethernet frames of the DCP EtherType on one network interface: the kernel's packet sockets on
// Linux, the packet capture driver Npcap on Windows. One frame at a time, blocking with a deadline.
class EthernetLink {
public:
    struct Interface {
        QString name;        // what open() takes
        QString description; // for people; may be empty
        MacAddress mac {};
    };

    struct Error {
        enum class Kind {
            None,
            NoPermission,    // the system refuses raw frames to this process
            NoCaptureDriver, // the capture library or driver is not installed
            IncompleteCaptureDriver, // a capture library lacks functions; detail names them
            Failed,          // anything else; detail says what
        };
        Kind kind = Kind::None;
        QString detail;
        bool ok() const { return kind == Kind::None; }
    };

    virtual ~EthernetLink() = default;

    // The Ethernet interfaces frames can be sent on, loopback left out.
    virtual QList<Interface> interfaces(Error &error) = 0;

    // Opens the interface for sending and receiving; one that is already open stays as it is.
    virtual Error open(const QString &interfaceName) = 0;
    virtual MacAddress localMac() const = 0;
    virtual Error send(const QByteArray &frame) = 0;

    // The next frame of the DCP EtherType seen on the interface, whole, or nullopt once the deadline
    // passed. Frames are taken up to 4 KiB, so that the parser sees an oversized one as it came; a
    // longer frame, which would come cut short, is never returned.
    virtual std::optional<QByteArray> receive(QDeadlineTimer deadline) = 0;
};

// The link of this platform.
std::unique_ptr<EthernetLink> createPlatformEthernetLink();

#ifdef Q_OS_WIN
// The link through a given wpcap.dll in place of Npcap's.
std::unique_ptr<EthernetLink> createNpcapEthernetLink(const QString &libraryPath);
#endif
