/*
 * Builds the expected bytes of a configuration image and reports where an actual image departs
 * from them. The image has four sections: rules from 0, then functions, parameters and channels at
 * the offsets below. The helpers change a caller's buffer in place and do no range checks, so it
 * must already have the full size, as resetImage() returns it. checksum() has to come last,
 * because later changes to the parameter block would not be included.
 */
#pragma once
// Expected bank.bin contents written out independently of the image model, so that a suite compares whole
// images: start from the reset image, put what a case changes, finish with the checksum, compare bytes.
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstring>

namespace ExpectedImage {

constexpr int Size = 10496;
// 256 rules of 20 bytes fill the space up to here (5120), and 256 functions of 12 bytes fill the
// space from here to 0x2000.
constexpr int Functions = 0x1400;
constexpr int Parameters = 0x2000;
constexpr int Channels = 0x2800;

inline void put8(QByteArray &b, int offset, quint32 v) { b[offset] = char(v & 0xFF); }
inline void put16(QByteArray &b, int offset, quint32 v) { qToLittleEndian<quint16>(quint16(v), b.data() + offset); }
inline void put32(QByteArray &b, int offset, quint32 v) { qToLittleEndian<quint32>(v, b.data() + offset); }
inline quint32 get32(const QByteArray &b, int offset) { return qFromLittleEndian<quint32>(b.constData() + offset); }

inline void param8(QByteArray &b, int offset, quint32 v) { put8(b, Parameters + offset, v); }
inline void param16(QByteArray &b, int offset, quint32 v) { put16(b, Parameters + offset, v); }
inline void param32(QByteArray &b, int offset, quint32 v) { put32(b, Parameters + offset, v); }

// All sections zero, the parameter block at its reset values, checksum not yet set.
inline QByteArray resetImage()
{
    QByteArray b(Size, '\0');
    // Offsets count from the start of the parameter block. Each entry writes count values of width
    // bytes one after another: {0x1B4, 1, 8, 8} puts the value 8 into the eight bytes 0x1B4 to
    // 0x1BB.
    struct Field { int offset; int width; int count; quint32 value; };
    const Field fields[] = {
        {0x000, 4, 1, 125000}, {0x004, 4, 1, 125000}, {0x00C, 4, 1, 9600}, {0x010, 2, 1, 8},
        {0x028, 1, 1, 192}, {0x029, 1, 1, 168}, {0x02A, 1, 1, 2}, {0x02B, 1, 1, 205},
        {0x02C, 1, 3, 255}, {0x030, 1, 4, 255},
        {0x034, 2, 1, 10000}, {0x036, 2, 1, 10001}, {0x038, 2, 1, 10001},
        {0x194, 4, 1, 38400}, {0x1AF, 1, 1, 1}, {0x1B4, 1, 8, 8}, {0x1CC, 2, 1, 3671},
        {0x1D4, 2, 1, 50000}, {0x1D6, 2, 1, 50001}, {0x1D8, 2, 1, 50002}, {0x1DE, 2, 1, 512},
        {0x768, 4, 1, 6000}, {0x76C, 4, 1, 100},
    };
    for (const Field &f : fields)
        for (int i = 0; i < f.count; ++i) {
            const int at = f.offset + i * f.width;
            if (f.width == 1)
                param8(b, at, f.value);
            else if (f.width == 2)
                param16(b, at, f.value);
            else
                param32(b, at, f.value);
        }
    return b;
}

// What every build writes whatever the files hold.
inline void builderConstants(QByteArray &b)
{
    // Replaces the 10000 that resetImage() puts here, so this has to be applied after it.
    param16(b, 0x034, 5000);
    param32(b, 0x5FC, 0x68800);
    param32(b, 0x62C, 0x66000);
    param32(b, 0x640, 0x67400);
}

// The image of a build from a ParGen.xml holding no known element: builder fallbacks, receive length 132.
inline void parGenFallbacks(QByteArray &b)
{
    const quint8 ip[4] = {192, 168, 0, 5};
    const quint8 mask[4] = {255, 255, 255, 0};
    for (int i = 0; i < 4; ++i) {
        param8(b, 0x028 + i, ip[i]);
        param8(b, 0x02C + i, mask[i]);
        param8(b, 0x030 + i, 255); // no gateway
    }
    const char *name = "devicename1";
    // Copies the 11 characters without a terminator. The bytes behind them keep their earlier
    // content, which is zero in a reset image.
    for (int i = 0; name[i]; ++i)
        param8(b, 0x050 + i, quint8(name[i]));
    param16(b, 0x038, 10001);
    param32(b, 0x078, 132);
}

// Writes the 20-byte rule record k. The first word must already be packed by the caller. Signed
// times are stored as two's complement, so -2 becomes the bytes fe ff ff ff.
inline void rule(QByteArray &b, int k, quint32 word, qint32 timeSend, qint32 timeOut, quint16 position,
                 quint8 command, qint32 function)
{
    const int at = k * 20;
    put32(b, at, word);
    put32(b, at + 4, quint32(timeSend));
    put32(b, at + 8, quint32(timeOut));
    put16(b, at + 12, position);
    put8(b, at + 14, command);
    put8(b, at + 15, 0);
    put32(b, at + 16, quint32(function));
}

// Writes the 12-byte function record n. Bytes 3, 10 and 11 are not touched and so stay zero in a
// reset image.
inline void function(QByteArray &b, int n, quint8 next, quint8 code, quint8 condition, float value, quint8 channel,
                     quint8 brightness)
{
    const int at = Functions + n * 12;
    put8(b, at, next);
    put8(b, at + 1, code);
    put8(b, at + 2, condition);
    quint32 bits;
    // Copies the bit pattern of the float; a plain conversion to an integer would store 12 for
    // 12.5.
    std::memcpy(&bits, &value, 4);
    put32(b, at + 4, bits);
    put8(b, at + 8, channel);
    put8(b, at + 9, brightness);
}

// The flags start 4 bytes into the section, two bytes per channel, so channel 63 lies at 0x2882.
inline void channel(QByteArray &b, int c, quint16 flags) { put16(b, Channels + 4 + 2 * c, flags); }

inline void checksum(QByteArray &b)
{
    quint32 sum = 0;
    // Stops before the checksum's own four bytes, so an old value there has no influence. The cast
    // matters where char is signed: a byte 0xFF has to add 255, not -1.
    for (int i = 0; i < 0x7FC; ++i)
        sum += quint8(b[Parameters + i]);
    param32(b, 0x7FC, sum);
}

// First differing offset, for a readable failure message.
inline QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    // Sizes are compared first, so that the loop can index both arrays. An empty result means that
    // the images are equal.
    if (actual.size() != expected.size())
        return QStringLiteral("size %1, expected %2").arg(actual.size()).arg(expected.size());
    for (int i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
            return QStringLiteral("offset 0x%1: 0x%2, expected 0x%3")
                .arg(i, 4, 16, QLatin1Char('0'))
                .arg(quint8(actual[i]), 2, 16, QLatin1Char('0'))
                .arg(quint8(expected[i]), 2, 16, QLatin1Char('0'));
    return {};
}

}

// A macro and not a function, so that the return inside QVERIFY2 leaves the calling test and the
// failure is reported at its line. The including file has to provide QtTest.
#define COMPARE_IMAGE(actual, expected)                                                                        \
    do {                                                                                                       \
        const QString diff_ = ExpectedImage::firstDifference((actual), (expected));                            \
        QVERIFY2(diff_.isEmpty(), qPrintable(diff_));                                                          \
    } while (false)
