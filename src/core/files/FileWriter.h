#pragma once
#include "core/common/Result.h"
#include <QByteArray>
#include <QString>

class QIODevice;

// Every file the program writes goes through here: written to a temporary file, then renamed over the
// target, so a failed write leaves the old file as it was.
namespace FileWriter {

// Refuses an existing path that is not a regular file (a device, a FIFO, a folder): renaming over it
// would replace it.
Status writeAtomically(const QString &path, const QByteArray &bytes);

// The same, for a file that belongs to folder (a configuration, the program folder): refused when a
// link on the way, of the file or of a folder, leads out of it.
Status writeInside(const QString &folder, const QString &path, const QByteArray &bytes);

// The file that a write to path replaces: the save follows the file's own links, even a dangling one,
// and the folders are taken with their links resolved. Empty when the file's links do not end.
QString finalTarget(const QString &path);

// True when writing to a would replace the file b, the way finalTarget resolves both.
bool sameTarget(const QString &a, const QString &b);

// Writes into an already opened device and reports short writes; used by writeAtomically and by tests
// with a device that fails part-way.
Status writeAll(QIODevice &device, const QByteArray &bytes, const QString &path);

}
