#include "FileWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace FileWriter {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// More than any sane chain of links; a loop never ends.
constexpr int MaxLinkHops = 40;

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity PathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity PathCase = Qt::CaseSensitive;
#endif

bool isBelow(const QString &path, const QString &folder)
{
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix, PathCase);
}

}

Status writeAll(QIODevice &device, const QByteArray &bytes, const QString &path)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return Status::failure(QStringLiteral("Cannot write the file \"%1\": %2")
                                       .arg(shown(path), device.errorString()));
        done += n;
    }
    return {};
}

Status writeAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile())
        return Status::failure(
            QStringLiteral("Cannot write the file \"%1\": it exists and is not a regular file.").arg(shown(path)));
    QSaveFile file(path);
    // Unbuffered, so that a write the system cuts short (a full disk, a file-size limit) is followed at
    // once by one that fails with the system's reason; a buffered flush reports a short write without one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Status::failure(QStringLiteral("Cannot create the file \"%1\": %2").arg(shown(path), file.errorString()));
    if (Status s = writeAll(file, bytes, path); !s.ok()) {
        file.cancelWriting();
        return s;
    }
    // The bytes may still sit in the buffer: a full disk or a size limit shows only when they go out,
    // and commit() would rename a short file over the good one all the same.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const QString why = file.errorString();
        file.cancelWriting();
        return Status::failure(QStringLiteral("Cannot write the file \"%1\": %2").arg(shown(path), why));
    }
    if (!file.commit())
        return Status::failure(QStringLiteral("Cannot write the file \"%1\": %2").arg(shown(path), file.errorString()));
    return {};
}

QString finalTarget(const QString &path)
{
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == MaxLinkHops)
            return QString();
        info.setFile(info.symLinkTarget());
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

bool sameTarget(const QString &a, const QString &b)
{
    const QString ta = finalTarget(a);
    return !ta.isEmpty() && ta.compare(finalTarget(b), PathCase) == 0;
}

Status writeInside(const QString &folder, const QString &path, const QByteArray &bytes)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    // A folder that is not there makes the write itself fail, with its own message.
    if (!root.isEmpty()) {
        const QString target = finalTarget(path);
        if (target.isEmpty())
            return Status::failure(
                QStringLiteral("Cannot write the file \"%1\": its links lead in a circle.").arg(shown(path)));
        if (!isBelow(target, root))
            return Status::failure(QStringLiteral("Cannot write the file \"%1\": a link leads out of the folder \"%2\".")
                                       .arg(shown(path), shown(folder)));
    }
    return writeAtomically(path, bytes);
}

}
