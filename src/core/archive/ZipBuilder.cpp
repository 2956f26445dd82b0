#include "ZipBuilder.h"

#include <zip.h>

namespace ConfigArchive {

ZipBuilder::ZipBuilder()
{
    zip_error_t error;
    zip_error_init(&error);
    m_target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (m_target) {
        m_zip = zip_open_from_source(m_target, ZIP_TRUNCATE, &error);
        if (m_zip)
            zip_source_keep(m_target); // kept beyond zip_close, which writes the file into it
        else {
            zip_source_free(m_target);
            m_target = nullptr;
        }
    }
    if (!m_zip)
        m_openError = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
}

ZipBuilder::~ZipBuilder()
{
    if (m_zip)
        zip_discard(m_zip);
    if (m_target)
        zip_source_free(m_target);
}

QString ZipBuilder::libraryError() const
{
    return m_zip ? QString::fromUtf8(zip_error_strerror(zip_get_error(m_zip))) : m_openError;
}

Status ZipBuilder::added(long long index, const QString &name, const QDateTime &date)
{
    if (index < 0 || zip_file_set_mtime(m_zip, zip_uint64_t(index), time_t(date.toSecsSinceEpoch()), 0) != 0)
        return Status::failure(QStringLiteral("Cannot add \"%1\" to the archive: %2").arg(name, libraryError()));
    return {};
}

Status ZipBuilder::addFolder(const QString &name, const QDateTime &date)
{
    if (!m_zip)
        return Status::failure(QStringLiteral("Cannot create the archive: %1").arg(libraryError()));
    return added(zip_dir_add(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8), name, date);
}

Status ZipBuilder::addFile(const QString &name, const QByteArray &bytes, const QDateTime &date)
{
    if (!m_zip)
        return Status::failure(QStringLiteral("Cannot create the archive: %1").arg(libraryError()));
    m_data.append(bytes);
    zip_source_t *source = zip_source_buffer(m_zip, m_data.last().constData(), zip_uint64_t(bytes.size()), 0);
    if (!source)
        return Status::failure(QStringLiteral("Cannot add \"%1\" to the archive: %2").arg(name, libraryError()));
    const zip_int64_t index = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return Status::failure(QStringLiteral("Cannot add \"%1\" to the archive: %2").arg(name, libraryError()));
    }
    if (zip_set_file_compression(m_zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0)
        return Status::failure(QStringLiteral("Cannot add \"%1\" to the archive: %2").arg(name, libraryError()));
    return added(index, name, date);
}

Result<QByteArray> ZipBuilder::finish()
{
    if (!m_zip)
        return Result<QByteArray>::failure(QStringLiteral("Cannot create the archive: %1").arg(libraryError()));
    if (zip_close(m_zip) != 0)
        return Result<QByteArray>::failure(QStringLiteral("Cannot complete the archive: %1").arg(libraryError()));
    m_zip = nullptr;
    m_data.clear();
    const auto failed = [this] {
        return Result<QByteArray>::failure(QStringLiteral("Cannot complete the archive: %1")
                                               .arg(QString::fromUtf8(zip_error_strerror(zip_source_error(m_target)))));
    };
    if (zip_source_open(m_target) != 0)
        return failed();
    QByteArray bytes;
    char chunk[65536];
    zip_int64_t n = 0;
    while ((n = zip_source_read(m_target, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, qsizetype(n));
    zip_source_close(m_target);
    if (n < 0)
        return failed();
    return bytes;
}

}
