#pragma once
#include "core/common/Result.h"
#include <QByteArray>
#include <QString>

class QFile;

// Every file the program reads goes through here. A FIFO would block the read forever and a device
// such as /dev/zero would fill the memory, so only regular files are read, up to a size far beyond any
// file of ours.
namespace FileReader {

inline constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

// True when something stands at path, a dangling or looping link included: such a link is a file that
// cannot be read, not a missing one.
bool isPresent(const QString &path);

// The whole content of a regular file (links are followed). Fails with a readable message for a missing
// file, anything that is not a regular file, a file larger than maxSize and a read error.
Result<QByteArray> readAll(const QString &path, qint64 maxSize = MaxFileSize);

// Opens a regular file to be read piece by piece, failing as readAll does for a file that is missing,
// is not a regular file, cannot be opened or is already larger than maxSize. The reader counts what it
// reads against maxSize itself: a file may grow while it is read.
Status open(QFile &file, const QString &path, qint64 maxSize = MaxFileSize);

// readAll's messages for a file that is larger than maxSize and for a read that failed.
QString tooLarge(const QString &path, qint64 maxSize);
QString readFailed(const QString &path, const QString &why);

}
