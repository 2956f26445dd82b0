#pragma once
#include "ConfigArchive.h"

#include <QByteArray>
#include <QStringList>

namespace ConfigArchive {

class ArchiveEntries;

// The manifest's XML, with the list of files when it has one. Fails, naming the file, for a name that XML
// cannot hold, and for a list that makes the manifest larger than MaxManifestBytes; folder is the
// configuration's, to name the file by.
Result<QByteArray> manifestBytes(const Manifest &manifest, const QString &folder = QString());
Result<Manifest> parseManifest(const QByteArray &bytes, const QString &zipPath);

// A manifest that lists the configuration's files must list exactly the archive's entries below it. The
// names are read as that list says first (ArchiveEntries::readNamesAs).
Status checkListed(const Manifest &manifest, ArchiveEntries &archive, const QString &zipPath);

}
