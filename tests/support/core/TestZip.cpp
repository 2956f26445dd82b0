#include "TestZip.h"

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

}
