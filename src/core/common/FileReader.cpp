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

Result<QByteArray> readAll(const QString &path, qint64 maxSize)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Result<QByteArray>::failure(
            QStringLiteral("Cannot read the file \"%1\": it is not a regular file.").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QByteArray>::failure(
            QStringLiteral("Cannot read the file \"%1\": %2").arg(shown, file.errorString()));
    // Read up to the end rather than trusting the size: a file may grow while it is read.
    QByteArray bytes;
    bytes.reserve(qsizetype(qMin(info.size(), maxSize)) + 1);
    char chunk[64 * 1024];
    qint64 n = 0;
    while ((n = file.read(chunk, sizeof chunk)) > 0) {
        bytes.append(chunk, qsizetype(n));
        if (bytes.size() > maxSize)
            return Result<QByteArray>::failure(QStringLiteral("Cannot read the file \"%1\": it is larger than %2 MB.")
                                                   .arg(shown)
                                                   .arg(maxSize / (1024 * 1024)));
    }
    if (n < 0)
        return Result<QByteArray>::failure(
            QStringLiteral("Cannot read the file \"%1\": %2").arg(shown, file.errorString()));
    return bytes;
}

}
