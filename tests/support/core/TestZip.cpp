#include "TestZip.h"

#include <QtEndian>

#include <zip.h>

namespace TestZip {

QByteArray make(const QList<Entry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive)
        return {};
    zip_source_keep(target);
    QList<QByteArray> data;
    bool ok = true;
    for (const Entry &e : entries) {
        zip_int64_t index = -1;
        if (e.name.endsWith(QLatin1Char('/'))) {
            index = zip_dir_add(archive, e.name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        } else {
            data.append(e.bytes.repeated(e.repeat));
            zip_source_t *source = zip_source_buffer(archive, data.last().constData(), zip_uint64_t(data.last().size()), 0);
            index = source ? zip_file_add(archive, e.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
        }
        ok = ok && index >= 0;
        if (ok && e.unixMode)
            ok = zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, e.unixMode << 16) == 0;
    }
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(target);
        return {};
    }
    QByteArray bytes;
    if (zip_source_open(target) == 0) {
        char chunk[65536];
        zip_int64_t n = 0;
        while ((n = zip_source_read(target, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, qsizetype(n));
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

namespace {

quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

}

QByteArray raw(const QList<RawEntry> &entries, const QByteArray &comment)
{
    QByteArray out;
    QByteArray directory;
    for (const RawEntry &e : entries) {
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32(e.data);
        const auto common = [&](QByteArray &to) {
            put16(to, 20); // version needed
            put16(to, e.flags);
            put16(to, e.method);
            put16(to, 0);      // time
            put16(to, 0x5A95); // date: 2024-12-21
            put32(to, crc);
            put32(to, quint32(e.data.size()));
            put32(to, quint32(e.data.size()));
            put16(to, quint16(e.name.size()));
            put16(to, quint16(e.extra.size()));
        };
        out.append("PK\x03\x04", 4);
        common(out);
        out.append(e.name).append(e.extra).append(e.data);
        directory.append("PK\x01\x02", 4);
        put16(directory, 0x031E); // made by: Unix, 3.0
        common(directory);
        put16(directory, 0); // comment length
        put16(directory, 0); // disk
        put16(directory, 0); // internal attributes
        put32(directory, 0100644u << 16);
        put32(directory, offset);
        directory.append(e.name).append(e.extra);
    }
    const quint32 directoryOffset = quint32(out.size());
    out.append(directory);
    out.append("PK\x05\x06", 4);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, quint16(comment.size()));
    out.append(comment);
    return out;
}

Layout layout(const QByteArray &zip)
{
    Layout l;
    l.endRecord = zip.lastIndexOf("PK\x05\x06");
    if (l.endRecord < 0 || l.endRecord + 22 > zip.size())
        return l;
    const char *end = zip.constData() + l.endRecord;
    l.entries = qFromLittleEndian<quint16>(end + 10);
    l.directorySize = qFromLittleEndian<quint32>(end + 12);
    l.directoryOffset = qFromLittleEndian<quint32>(end + 16);
    for (qsizetype at = l.directoryOffset; at + 46 <= l.endRecord && zip.mid(at, 4) == "PK\x01\x02";) {
        const char *r = zip.constData() + at;
        const quint32 size = 46 + qFromLittleEndian<quint16>(r + 28) + qFromLittleEndian<quint16>(r + 30)
            + qFromLittleEndian<quint16>(r + 32);
        l.recordSizes.append(size);
        at += size;
    }
    return l;
}

QByteArray withEndRecord(QByteArray zip, quint16 entries, quint32 directorySize)
{
    const qsizetype end = layout(zip).endRecord;
    qToLittleEndian(entries, zip.data() + end + 8);
    qToLittleEndian(entries, zip.data() + end + 10);
    qToLittleEndian(directorySize, zip.data() + end + 12);
    return zip;
}

QByteArray withComment(QByteArray zip, const QByteArray &comment)
{
    const qsizetype end = layout(zip).endRecord;
    zip.truncate(end + 22);
    qToLittleEndian(quint16(comment.size()), zip.data() + end + 20);
    return zip + comment;
}

}
