// The calls the program makes to libzip reach the library, which is loaded only when the first of
// them is made: an archive is written and read back in memory through each of them.
#include <QFile>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <zip.h>

namespace {

// Searches the kernel's list of this process's mappings for the library's file name, so the answer
// holds for the moment of the call. A list that cannot be opened also gives false.
bool libzipLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libzip.so");
}

}
#endif

class TestLibzipCalls : public QObject {
    Q_OBJECT

private slots:
    void writeAndReadBack()
    {
#ifndef Q_OS_LINUX
        QSKIP("the Windows build links libzip; the library is loaded on first use on Linux only");
#else
        // Must stay ahead of every libzip call, zip_error_init included, because the first of them
        // brings the library in.
        QVERIFY2(!libzipLoaded(), "libzip was loaded before it was used");

        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
        QVERIFY2(target, zip_error_strerror(&error));
        QVERIFY(libzipLoaded());
        // The opened archive takes over one reference and zip_close gives it up. This extra one
        // keeps the written bytes readable until zip_source_free below.
        zip_source_keep(target);
        zip_t *out = zip_open_from_source(target, ZIP_TRUNCATE, &error);
        QVERIFY2(out, zip_error_strerror(&error));
        const QByteArray content = "<Par_Gen/>";
        // The folder takes index 0, so the file added next gets index 1.
        QVERIFY(zip_dir_add(out, "configuration/", ZIP_FL_ENC_UTF_8) == 0);
        // The last argument 0 leaves the buffer with the caller. libzip reads it only in
        // zip_close, so content has to live until then.
        zip_source_t *data = zip_source_buffer(out, content.constData(), zip_uint64_t(content.size()), 0);
        QVERIFY(data);
        const zip_int64_t index = zip_file_add(out, "configuration/ParGen.xml", data, ZIP_FL_ENC_UTF_8);
        QCOMPARE(index, zip_int64_t(1));
        QCOMPARE(zip_set_file_compression(out, zip_uint64_t(index), ZIP_CM_DEFLATE, 9), 0);
        QCOMPARE(zip_file_set_mtime(out, zip_uint64_t(index), 1700000000, 0), 0);
        // The upper 16 bits hold the Unix mode: 0100644, a regular file with rw-r--r--, becomes
        // 0x81A40000. The u suffix keeps the shift out of a sign bit.
        QCOMPARE(zip_file_set_external_attributes(out, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, 0100644u << 16), 0);
        // Compression and writing happen here. After a failure the handle is still valid, so its
        // error can be read.
        QVERIFY2(zip_close(out) == 0, zip_error_strerror(zip_get_error(out)));

        QByteArray archive;
        QCOMPARE(zip_source_open(target), 0);
        char chunk[4096];
        for (zip_int64_t n; (n = zip_source_read(target, chunk, sizeof chunk)) > 0;)
            archive.append(chunk, qsizetype(n));
        QCOMPARE(zip_source_close(target), 0);
        zip_source_free(target);
        QVERIFY(archive.startsWith("PK\x03\x04"));

        zip_source_t *source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
        QVERIFY(source);
        zip_t *in = zip_open_from_source(source, ZIP_RDONLY, &error);
        QVERIFY2(in, zip_error_strerror(&error));
        QCOMPARE(zip_get_num_entries(in, 0), zip_int64_t(2));
        zip_stat_t stat;
        zip_stat_init(&stat);
        QCOMPARE(zip_stat_index(in, 1, 0, &stat), 0);
        QCOMPARE(QByteArray(stat.name), QByteArray("configuration/ParGen.xml"));
        QCOMPARE(stat.size, zip_uint64_t(content.size()));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        QCOMPARE(zip_file_get_external_attributes(in, 1, 0, &system, &attributes), 0);
        QCOMPARE(attributes >> 16, 0100644u);
        zip_file_t *file = zip_fopen_index(in, 1, 0);
        QVERIFY(file);
        // The content fills 10 of the 64 bytes, and the zeros after it end the string for the
        // QByteArray below.
        char read[64] = {};
        QCOMPARE(zip_fread(file, read, sizeof read), zip_int64_t(content.size()));
        QCOMPARE(QByteArray(read), content);
        QCOMPARE(zip_fclose(file), 0);
        zip_discard(in);

        // A damaged archive is refused with libzip's own code and text.
        zip_source_t *broken = zip_source_buffer_create("not a zip file", 14, 0, &error);
        QVERIFY(broken);
        // A failed open leaves the source with the caller, so it can still be asked for its error
        // and must be freed here.
        QVERIFY(!zip_open_from_source(broken, ZIP_RDONLY, &error));
        QCOMPARE(zip_error_code_zip(&error), ZIP_ER_NOZIP);
        QVERIFY(QByteArray(zip_error_strerror(&error)).contains("Not a zip archive"));
        QVERIFY(zip_source_error(broken));
        zip_source_free(broken);
        zip_error_fini(&error);
#endif
    }
};

QTEST_GUILESS_MAIN(TestLibzipCalls)
#include "tst_libzipcalls.moc"
