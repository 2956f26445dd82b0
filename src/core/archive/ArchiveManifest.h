#pragma once
#include "ConfigArchive.h"

#include <QByteArray>
#include <QStringList>

namespace ConfigArchive {

class ArchiveEntries;

// The manifest's XML. The list of files goes in only when the manifest then stays within
// MaxManifestBytes and every name can stand in XML; otherwise the manifest is as version 1.301 wrote it.
QByteArray manifestBytes(const Manifest &manifest);
Result<Manifest> parseManifest(const QByteArray &bytes, const QString &zipPath);

// A manifest that lists the configuration's files must list exactly the archive's entries below it.
Status checkListed(const Manifest &manifest, const ArchiveEntries &archive, const QString &zipPath);

}
