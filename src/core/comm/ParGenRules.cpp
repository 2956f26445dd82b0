#include "ParGenRules.h"
#include "core/text/TextRules.h"

namespace ParGenRules {

qint64 fieldNumber(const QString &text)
{
    return TextRules::parseInteger(text).value_or(-1);
}

namespace {
bool isOctet(const QString &text)
{
    const qint64 v = fieldNumber(text);
    return v >= 0 && v <= 255;
}
}

QList<int> failures(const ParGenFields &f)
{
    QList<int> out;
    for (int i = 0; i < 4; ++i)
        if (!isOctet(f.ip[size_t(i)]))
            out << 540 + i;
    for (int i = 0; i < 4; ++i)
        if (!isOctet(f.subnetMask[size_t(i)]))
            out << 544 + i;
    // Octets of an unused gateway are kept as typed, unchecked.
    if (f.gatewayInUse)
        for (int i = 0; i < 4; ++i)
            if (!isOctet(f.gateway[size_t(i)]))
                out << 548 + i;
    if (fieldNumber(f.port) != 34964)
        out << 552;
    const qint64 console = fieldNumber(f.daliConsolePort);
    if (console < 0 || console > 65535 || console == 10000)
        out << 466;
    return out;
}

quint32 address(const std::array<QString, 4> &octets)
{
    quint32 value = 0;
    for (const QString &octet : octets)
        value = value << 8 | quint32(fieldNumber(octet) & 0xFF);
    return value;
}

int firstFailure(const ParGenFields &f)
{
    return failures(f).value(0, 0);
}

}
