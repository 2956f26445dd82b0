#pragma once
// DCP bytes written out by hand for the tests and the test responder, apart from the configurator's own
// frame code, so that a fault in its layout cannot hide behind a builder that shares it.
#include <QByteArray>

namespace DcpTestBytes {

// Big-endian, as every DCP field is.
inline QByteArray u16(int v)
{
    QByteArray b(2, '\0');
    b[0] = char(v >> 8);
    b[1] = char(v);
    return b;
}

// One block: option, sub-option, length, value, and a pad byte after an odd value.
inline QByteArray block(int option, int sub, const QByteArray &value)
{
    QByteArray b;
    b += char(option);
    b += char(sub);
    b += u16(int(value.size()));
    b += value;
    if (value.size() & 1)
        b += '\0';
    return b;
}

}
