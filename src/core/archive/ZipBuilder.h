#pragma once
#include "core/common/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

struct zip;
struct zip_source;

namespace ConfigArchive {

// A zip file made in memory: entries in the order they are added, names in UTF-8, file data deflated.
class ZipBuilder {
public:
    ZipBuilder();
    ~ZipBuilder();
    ZipBuilder(const ZipBuilder &) = delete;
    ZipBuilder &operator=(const ZipBuilder &) = delete;

    // A folder's name ends with "/".
    Status addFolder(const QString &name, const QDateTime &date);
    Status addFile(const QString &name, const QByteArray &bytes, const QDateTime &date);

    // The zip file's bytes; no entry can be added afterwards.
    Result<QByteArray> finish();

private:
    Status added(long long index, const QString &name, const QDateTime &date);
    QString libraryError() const;

    zip_source *m_target = nullptr;
    zip *m_zip = nullptr;
    QString m_openError; // why the zip file could not be made, when m_zip is null
    // The library reads the entries' data only when the zip file is written.
    QList<QByteArray> m_data;
};

}
