#include <QtGlobal>

#ifndef Q_OS_WIN

// libzip is loaded when an archive is first made or read. Linked, it and the OpenSSL library it brings
// cost every command and the configurator about three milliseconds at each start, though only export
// and import use them. The functions of libzip the program calls are defined here and passed on to the
// library; zip.h declares them, so a definition that does not match it fails to build. A function not
// defined here is taken from the library when the program is linked, which then loads it at every
// start again (the start-up suite says so). The Windows build links a static libzip instead.

#include <QLibrary>

#include <zip.h>

namespace {

class Libzip {
public:
    void *symbol(const char *name)
    {
        if (!m_tried) {
            m_tried = true;
            m_library.setFileNameAndVersion(QStringLiteral("zip"), 4);
            if (!m_library.load())
                m_why = QStringLiteral("the zip library libzip.so.4 cannot be loaded (%1)")
                            .arg(m_library.errorString())
                            .toLocal8Bit();
        }
        void *f = m_library.isLoaded() ? reinterpret_cast<void *>(m_library.resolve(name)) : nullptr;
        if (!f && m_why.isEmpty())
            m_why = QByteArrayLiteral("the zip library libzip.so.4 has no ") + name;
        return f;
    }
    const char *why() const { return m_why.constData(); }

private:
    QLibrary m_library;
    bool m_tried = false;
    QByteArray m_why;
};

Libzip &libzip()
{
    static Libzip z;
    return z;
}

template <class F>
F resolved(const char *name)
{
    return reinterpret_cast<F>(libzip().symbol(name));
}

// Without the library nothing is ever opened or made: the calls that make something fail as libzip's
// own do, with an error that zip_error_strerror() explains.
void cannotLoad(zip_error_t *error)
{
    if (error) {
        error->zip_err = ZIP_ER_INTERNAL;
        error->sys_err = 0;
        error->str = nullptr;
    }
}

zip_error_t *loadError()
{
    static zip_error_t e{ZIP_ER_INTERNAL, 0, nullptr};
    return &e;
}

}

#define TESSORA_LIBZIP(name) static const auto real = resolved<decltype(&::name)>(#name)

extern "C" {

void zip_error_init(zip_error_t *error)
{
    TESSORA_LIBZIP(zip_error_init);
    if (real) {
        real(error);
    } else {
        error->zip_err = ZIP_ER_OK;
        error->sys_err = 0;
        error->str = nullptr;
    }
}

void zip_error_fini(zip_error_t *error)
{
    TESSORA_LIBZIP(zip_error_fini);
    if (real)
        real(error);
}

int zip_error_code_zip(const zip_error_t *error)
{
    TESSORA_LIBZIP(zip_error_code_zip);
    return real ? real(error) : error->zip_err;
}

const char *zip_error_strerror(zip_error_t *error)
{
    TESSORA_LIBZIP(zip_error_strerror);
    return real ? real(error) : libzip().why();
}

zip_source_t *zip_source_buffer_create(const void *data, zip_uint64_t length, int freep, zip_error_t *error)
{
    TESSORA_LIBZIP(zip_source_buffer_create);
    if (real)
        return real(data, length, freep, error);
    cannotLoad(error);
    return nullptr;
}

zip_t *zip_open_from_source(zip_source_t *source, int flags, zip_error_t *error)
{
    TESSORA_LIBZIP(zip_open_from_source);
    if (real)
        return real(source, flags, error);
    cannotLoad(error);
    return nullptr;
}

zip_source_t *zip_source_buffer(zip_t *archive, const void *data, zip_uint64_t length, int freep)
{
    TESSORA_LIBZIP(zip_source_buffer);
    return real ? real(archive, data, length, freep) : nullptr;
}

void zip_source_free(zip_source_t *source)
{
    TESSORA_LIBZIP(zip_source_free);
    if (real)
        real(source);
}

void zip_source_keep(zip_source_t *source)
{
    TESSORA_LIBZIP(zip_source_keep);
    if (real)
        real(source);
}

int zip_source_open(zip_source_t *source)
{
    TESSORA_LIBZIP(zip_source_open);
    return real ? real(source) : -1;
}

zip_int64_t zip_source_read(zip_source_t *source, void *data, zip_uint64_t length)
{
    TESSORA_LIBZIP(zip_source_read);
    return real ? real(source, data, length) : -1;
}

int zip_source_close(zip_source_t *source)
{
    TESSORA_LIBZIP(zip_source_close);
    return real ? real(source) : -1;
}

zip_error_t *zip_source_error(zip_source_t *source)
{
    TESSORA_LIBZIP(zip_source_error);
    return real ? real(source) : loadError();
}

zip_error_t *zip_get_error(zip_t *archive)
{
    TESSORA_LIBZIP(zip_get_error);
    return real ? real(archive) : loadError();
}

int zip_close(zip_t *archive)
{
    TESSORA_LIBZIP(zip_close);
    return real ? real(archive) : -1;
}

void zip_discard(zip_t *archive)
{
    TESSORA_LIBZIP(zip_discard);
    if (real)
        real(archive);
}

zip_int64_t zip_get_num_entries(zip_t *archive, zip_flags_t flags)
{
    TESSORA_LIBZIP(zip_get_num_entries);
    return real ? real(archive, flags) : -1;
}

void zip_stat_init(zip_stat_t *stat)
{
    TESSORA_LIBZIP(zip_stat_init);
    if (real)
        real(stat);
}

int zip_stat_index(zip_t *archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t *stat)
{
    TESSORA_LIBZIP(zip_stat_index);
    return real ? real(archive, index, flags, stat) : -1;
}

zip_file_t *zip_fopen_index(zip_t *archive, zip_uint64_t index, zip_flags_t flags)
{
    TESSORA_LIBZIP(zip_fopen_index);
    return real ? real(archive, index, flags) : nullptr;
}

zip_int64_t zip_fread(zip_file_t *file, void *data, zip_uint64_t length)
{
    TESSORA_LIBZIP(zip_fread);
    return real ? real(file, data, length) : -1;
}

int zip_fclose(zip_file_t *file)
{
    TESSORA_LIBZIP(zip_fclose);
    return real ? real(file) : -1;
}

zip_int64_t zip_dir_add(zip_t *archive, const char *name, zip_flags_t flags)
{
    TESSORA_LIBZIP(zip_dir_add);
    return real ? real(archive, name, flags) : -1;
}

zip_int64_t zip_file_add(zip_t *archive, const char *name, zip_source_t *source, zip_flags_t flags)
{
    TESSORA_LIBZIP(zip_file_add);
    return real ? real(archive, name, source, flags) : -1;
}

int zip_set_file_compression(zip_t *archive, zip_uint64_t index, zip_int32_t method, zip_uint32_t level)
{
    TESSORA_LIBZIP(zip_set_file_compression);
    return real ? real(archive, index, method, level) : -1;
}

int zip_file_set_mtime(zip_t *archive, zip_uint64_t index, time_t mtime, zip_flags_t flags)
{
    TESSORA_LIBZIP(zip_file_set_mtime);
    return real ? real(archive, index, mtime, flags) : -1;
}

int zip_file_get_external_attributes(zip_t *archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t *system,
                                     zip_uint32_t *attributes)
{
    TESSORA_LIBZIP(zip_file_get_external_attributes);
    return real ? real(archive, index, flags, system, attributes) : -1;
}

int zip_file_set_external_attributes(zip_t *archive, zip_uint64_t index, zip_flags_t flags, zip_uint8_t system,
                                     zip_uint32_t attributes)
{
    TESSORA_LIBZIP(zip_file_set_external_attributes);
    return real ? real(archive, index, flags, system, attributes) : -1;
}

}

#endif
