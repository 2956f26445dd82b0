#pragma once
#include <QByteArray>
#include <QString>

// The three values of a GSDML file that come from the configuration.
struct GsdmlValues {
    QString nameOfStation; // N: both ImplementationType and DNS_CompatibleName
    qint64 inputLength = 0; // I: bytes the gateway sends to the controller
    qint64 outputLength = 132; // O: bytes the controller sends to the gateway
};

// The text of the GSDML device description: fixed text around the three values, CR LF after every line,
// a UTF-8 byte-order mark in front of the declaration.
namespace GsdmlDocument {

// The device identifier the file declares; the same number the gateway reports on the network.
inline constexpr const char *DeviceId = "0x0171";

// The input data the device access point declares it can send (MaxInputLength): what one PROFINET
// connection carries. A data item longer than this is refused by engineering tools.
inline constexpr int MaxInputLength = 1440;

QByteArray compose(const GsdmlValues &values);

// An attribute value as it stands between double quotes. The characters XML reserves become entities,
// and every character outside ASCII becomes a numeric character reference, so the text reads the same
// whether a reader follows the byte-order mark (UTF-8) or the declared encoding (ISO-8859-1).
// Characters XML cannot carry at all are written as U+FFFD.
QByteArray escapeAttribute(const QString &text);

}
