#pragma once
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace ConfigArchive {

// The zip library walks the central directory for as many entries as the end record counts, and lets
// bytes between the last entry it read and the end record pass: a count that is too low hides entries.
// This walks the directory on its own: from the offset the end record gives, record by record, it must
// end exactly where the end record (or its Zip64 form) begins, with as many records as the end record
// counts and the library found. Returns what does not match, or nullopt.
std::optional<QString> centralDirectoryProblem(QByteArrayView zip, quint64 entriesFound);

// How many bytes stand before the archive, as when a program was glued before it: the central directory
// lies that much further on than its end record says, and every record's local header does too. unzip
// reads such an archive; 0 when the offsets hold as they are, or when no such shift makes them hold.
qsizetype prependedBytes(QByteArrayView zip);

}
