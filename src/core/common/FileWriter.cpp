#include "FileWriter.h"

#include <QDir>
#include <QSaveFile>

namespace FileWriter {

Status writeAll(QIODevice &device, const QByteArray &bytes, const QString &path)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return Status::failure(QStringLiteral("Cannot write the file \"%1\": %2")
                                       .arg(QDir::toNativeSeparators(path), device.errorString()));
        done += n;
    }
    return {};
}

Status writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("Cannot create the file \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
    if (Status s = writeAll(file, bytes, path); !s.ok()) {
        file.cancelWriting();
        return s;
    }
    if (!file.commit())
        return Status::failure(QStringLiteral("Cannot write the file \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(path), file.errorString()));
    return {};
}

}
