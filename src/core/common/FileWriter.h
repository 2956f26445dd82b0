#pragma once
#include "Result.h"
#include <QByteArray>
#include <QString>

class QIODevice;

// Every file the program writes goes through here: written to a temporary file, then renamed over the
// target, so a failed write leaves the old file as it was.
namespace FileWriter {

Status writeAtomically(const QString &path, const QByteArray &bytes);

// Writes into an already opened device and reports short writes; used by writeAtomically and by tests
// with a device that fails part-way.
Status writeAll(QIODevice &device, const QByteArray &bytes, const QString &path);

}
