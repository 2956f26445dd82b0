#include "CentralDirectory.h"

#include <QtEndian>

namespace ConfigArchive {

namespace {

constexpr qsizetype EndRecordSize = 22;
constexpr qsizetype MaxCommentSize = 0xFFFF;
constexpr qsizetype Zip64LocatorSize = 20;
constexpr qsizetype Zip64EndRecordSize = 56;
constexpr qsizetype DirectoryRecordSize = 46;

quint16 u16(QByteArrayView b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.data() + at);
}
quint32 u32(QByteArrayView b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.data() + at);
}
quint64 u64(QByteArrayView b, qsizetype at)
{
    return qFromLittleEndian<quint64>(b.data() + at);
}
bool signatureAt(QByteArrayView b, qsizetype at, const char *signature)
{
    return at >= 0 && at + 4 <= b.size() && b.sliced(at, 4) == QByteArrayView(signature, 4);
}

// The last end record whose comment fits into the file, as the library takes it; -1 when there is none.
qsizetype endRecordAt(QByteArrayView zip)
{
    const qsizetype lowest = qMax<qsizetype>(0, zip.size() - EndRecordSize - MaxCommentSize);
    for (qsizetype at = zip.size() - EndRecordSize; at >= lowest; --at)
        if (signatureAt(zip, at, "PK\x05\x06") && at + EndRecordSize + u16(zip, at + 20) <= zip.size())
            return at;
    return -1;
}

}

qsizetype prependedBytes(QByteArrayView zip)
{
    const qsizetype end = endRecordAt(zip);
    // An archive with a Zip64 end record is left as it is: its offsets are not shifted here.
    if (end < 0 || signatureAt(zip, end - Zip64LocatorSize, "PK\x06\x07"))
        return 0;
    const quint64 size = u32(zip, end + 12);
    const quint64 offset = u32(zip, end + 16);
    const quint64 records = u16(zip, end + 10);
    if (size > quint64(end) || quint64(end) - size <= offset)
        return 0;
    const quint64 shift = quint64(end) - size - offset;
    // Every record, walked where the shift puts it, ends where the next begins and the directory where the
    // end record does, and its local header is there, as far on.
    quint64 at = offset + shift;
    for (quint64 n = 0; n < records; ++n) {
        if (quint64(end) - at < quint64(DirectoryRecordSize) || !signatureAt(zip, qsizetype(at), "PK\x01\x02"))
            return 0;
        const qsizetype p = qsizetype(at);
        const quint64 local = u32(zip, p + 42) + shift;
        if (local >= at || !signatureAt(zip, qsizetype(local), "PK\x03\x04"))
            return 0;
        at += quint64(DirectoryRecordSize) + u16(zip, p + 28) + u16(zip, p + 30) + u16(zip, p + 32);
    }
    return at == quint64(end) ? qsizetype(shift) : 0;
}

std::optional<QString> centralDirectoryProblem(QByteArrayView zip, quint64 entriesFound)
{
    const QString broken = QStringLiteral("its list of entries does not match its end record");
    const qsizetype end = endRecordAt(zip);
    if (end < 0)
        return QStringLiteral("it has no end record");
    quint64 onDisk = u16(zip, end + 8);
    quint64 total = u16(zip, end + 10);
    quint64 size = u32(zip, end + 12);
    quint64 offset = u32(zip, end + 16);
    if (u16(zip, end + 4) != 0 || u16(zip, end + 6) != 0)
        return QStringLiteral("it is one part of an archive split over several files");
    // Where the directory must end: at the end record, or at the Zip64 end record its locator points to.
    quint64 directoryEnd = quint64(end);
    const qsizetype locator = end - Zip64LocatorSize;
    if (signatureAt(zip, locator, "PK\x06\x07")) {
        const quint64 record = u64(zip, locator + 8);
        if (record > quint64(locator) || quint64(locator) - record < quint64(Zip64EndRecordSize)
            || !signatureAt(zip, qsizetype(record), "PK\x06\x06"))
            return broken;
        const qsizetype r = qsizetype(record);
        onDisk = u64(zip, r + 24);
        total = u64(zip, r + 32);
        size = u64(zip, r + 40);
        offset = u64(zip, r + 48);
        directoryEnd = record;
    }
    if (onDisk != total || total != entriesFound || offset > directoryEnd || directoryEnd - offset != size)
        return broken;
    quint64 at = offset;
    quint64 records = 0;
    while (at < directoryEnd) {
        if (directoryEnd - at < quint64(DirectoryRecordSize) || !signatureAt(zip, qsizetype(at), "PK\x01\x02"))
            return broken;
        const qsizetype p = qsizetype(at);
        at += quint64(DirectoryRecordSize) + u16(zip, p + 28) + u16(zip, p + 30) + u16(zip, p + 32);
        ++records;
    }
    if (at != directoryEnd || records != total)
        return broken;
    return std::nullopt;
}

}
