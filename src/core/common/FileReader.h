#pragma once
#include "Result.h"
#include <QByteArray>
#include <QString>

// Every file the program reads whole goes through here. A FIFO would block the read forever and a
// device such as /dev/zero would fill the memory, so only regular files are read, up to a size far
// beyond any file of ours.
namespace FileReader {

inline constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

// True when something stands at path, a dangling or looping link included: such a link is a file that
// cannot be read, not a missing one.
bool isPresent(const QString &path);

// The whole content of a regular file (links are followed). Fails with a readable message for a missing
// file, anything that is not a regular file, a file larger than maxSize and a read error.
Result<QByteArray> readAll(const QString &path, qint64 maxSize = MaxFileSize);

}
