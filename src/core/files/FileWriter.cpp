#include "FileWriter.h"
#include "Leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include "WinLongPath.h"
#include <qt_windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <unistd.h>
#endif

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
    // The save follows the file's own links and replaces the file they end at.
    const QString target = finalTarget(path);
    if (target.isEmpty())
        return Status::failure(QStringLiteral("Cannot write the file \"%1\": its links lead in a circle.").arg(shown(path)));
    const QFileInfo replaced(target);
    if (replaced.exists() && !replaced.isWritable())
        return Status::failure(QStringLiteral("Cannot write the file \"%1\": it is read-only.").arg(shown(path)));
    // The new bytes go to a temporary file of the program's own naming beside the target, claimed for as
    // long as this save runs: a stopped save leaves a name that the next one knows to remove.
    const QString folder = replaced.absolutePath();
    QString why;
    const std::unique_ptr<Leftovers::Claim> claim = Leftovers::Claim::make(folder, QStringLiteral("save"), &why);
    if (!claim)
        return Status::failure(QStringLiteral("Cannot create the file \"%1\": %2").arg(shown(path), why));
    QFile file(claim->path());
    const QFileDevice::Permissions permissions = replaced.exists()
        ? replaced.permissions()
        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Unbuffered, so that a full disk or a size limit fails the write that meets it, with the system's
    // reason; a buffered write reports it only at the flush, as an unknown error.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered, permissions))
        return Status::failure(QStringLiteral("Cannot create the file \"%1\": %2").arg(shown(path), file.errorString()));
    const auto cancel = [&](const QString &reason) {
        file.close();
        QFile::remove(claim->path());
        return Status::failure(QStringLiteral("Cannot write the file \"%1\": %2").arg(shown(path), reason));
    };
    if (Status s = writeAll(file, bytes, path); !s.ok()) {
        file.close();
        QFile::remove(claim->path());
        return s;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return cancel(file.errorString());
#ifndef Q_OS_WIN
    // On the disk before the rename, so that a power cut leaves the old file or the new, never an empty one.
    if (::fsync(file.handle()) != 0)
        return cancel(qt_error_string(errno));
#endif
    file.close();
    if (file.error() != QFileDevice::NoError)
        return cancel(file.errorString());
    const QString from = claim->path();
#ifdef Q_OS_WIN
    if (!MoveFileExW(winLongPath(from).c_str(), winLongPath(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const QString reason = qt_error_string(int(GetLastError()));
        QFile::remove(from);
        return Status::failure(QStringLiteral("Cannot write the file \"%1\": %2").arg(shown(path), reason));
    }
#else
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = qt_error_string(errno);
        QFile::remove(from);
        return Status::failure(QStringLiteral("Cannot write the file \"%1\": %2").arg(shown(path), reason));
    }
#endif
    // A save that was stopped before its rename left its temporary file here.
    Leftovers::removeDead(folder);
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
