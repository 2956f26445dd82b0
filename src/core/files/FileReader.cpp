#include "FileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace FileReader {

bool isPresent(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString tooLarge(const QString &path, qint64 maxSize)
{
    return QStringLiteral("Cannot read the file \"%1\": it is larger than %2 MB.")
        .arg(QDir::toNativeSeparators(path))
        .arg(maxSize / (1024 * 1024));
}

QString readFailed(const QString &path, const QString &why)
{
    return QStringLiteral("Cannot read the file \"%1\": %2").arg(QDir::toNativeSeparators(path), why);
}

Status open(QFile &file, const QString &path, qint64 maxSize)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Status::failure(QStringLiteral("Cannot read the file \"%1\": it is not a regular file.")
                                   .arg(QDir::toNativeSeparators(path)));
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Status::failure(readFailed(path, file.errorString()));
    if (file.size() > maxSize)
        return Status::failure(tooLarge(path, maxSize));
    return {};
}

Result<QByteArray> readAll(const QString &path, qint64 maxSize)
{
    QFile file;
    if (const Status opened = open(file, path, maxSize); !opened)
        return opened;
    // Read up to the end rather than trusting the size: a file may grow while it is read.
    QByteArray bytes;
    bytes.reserve(qsizetype(qMin(file.size(), maxSize)) + 1);
    char chunk[64 * 1024];
    qint64 n = 0;
    while ((n = file.read(chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, qsizetype(n));
        if (bytes.size() > maxSize)
            return Result<QByteArray>::failure(tooLarge(path, maxSize));
    }
    if (n < 0)
        return Result<QByteArray>::failure(readFailed(path, file.errorString()));
    return bytes;
}

}
