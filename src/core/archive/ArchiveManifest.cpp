#include "ArchiveManifest.h"
#include "ArchiveEntries.h"

#include "core/xml/XmlFile.h"
#include "core/xml/XmlTree.h"

#include <QDir>
#include <QSet>
#include <algorithm>

namespace ConfigArchive {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// XML 1.0 has no place for these, not even as a character reference.
bool standsInXml(const QString &text)
{
    for (const QChar c : text)
        if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF || (c.unicode() < 0x20 && c != QLatin1Char('\t')))
            return false;
    return text.isValidUtf16();
}

QByteArray compose(const Manifest &m, bool withFiles)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QString::fromLatin1(ManifestRoot));
    doc.appendChild(root);
    const auto add = [&doc](QDomElement &parent, const char *name, const QString &value) {
        QDomElement e = doc.createElement(QString::fromLatin1(name));
        e.appendChild(doc.createTextNode(value));
        parent.appendChild(e);
    };
    add(root, "ProgramVersion", m.programVersion);
    add(root, "Name", m.name);
    add(root, "Date", m.date.toUTC().toString(Qt::ISODate));
    if (withFiles) {
        QDomElement files = doc.createElement(QStringLiteral("Files"));
        for (const QString &file : *m.files)
            add(files, "File", file);
        root.appendChild(files);
    }
    return XmlFile::serialize(doc);
}

}

Result<QByteArray> manifestBytes(const Manifest &m, const QString &folder)
{
    if (!standsInXml(m.name))
        return Result<QByteArray>::failure(
            QStringLiteral("The configuration \"%1\" has a name that its archive's manifest cannot hold (a character "
                           "that XML has no place for); the configuration is not exported")
                .arg(m.name));
    if (m.files)
        for (const QString &file : *m.files)
            if (!standsInXml(file))
                return Result<QByteArray>::failure(
                    QStringLiteral("\"%1\" has a name that the archive's list of files cannot hold (a character that XML "
                                   "has no place for); the configuration is not exported")
                        .arg(shown(QDir(folder).filePath(file))));
    QByteArray bytes = compose(m, bool(m.files));
    if (bytes.size() > MaxManifestBytes)
        return Result<QByteArray>::failure(
            QStringLiteral("The list of the files of \"%1\" takes %2 bytes, more than the %3 an archive's manifest may "
                           "hold; the configuration is not exported")
                .arg(shown(folder))
                .arg(bytes.size())
                .arg(MaxManifestBytes));
    return bytes;
}

Result<Manifest> parseManifest(const QByteArray &bytes, const QString &zipPath)
{
    const QString where = shown(zipPath) + QStringLiteral(" (manifest)");
    Result<XmlTree::Document> doc = XmlTree::parse(bytes, where);
    if (!doc)
        return doc.status();
    const XmlTree::Element *root = doc->topLevelElement(QLatin1String(ManifestRoot));
    const XmlTree::Element *name = root ? root->child(QLatin1String("Name")) : nullptr;
    if (!name || !name->plainText())
        return Result<Manifest>::failure(
            QStringLiteral("\"%1\" is not a configuration archive: its manifest names no configuration").arg(shown(zipPath)));
    Manifest m;
    m.name = *name->plainText();
    if (const XmlTree::Element *v = root->child(QLatin1String("ProgramVersion")))
        m.programVersion = v->plainText().value_or(QString());
    if (const XmlTree::Element *d = root->child(QLatin1String("Date")))
        m.date = QDateTime::fromString(d->plainText().value_or(QString()), Qt::ISODate);
    if (const XmlTree::Element *files = root->child(QLatin1String("Files"))) {
        m.files = QStringList();
        for (const XmlTree::Element &file : files->children())
            if (file.name() == QLatin1String("File"))
                m.files->append(file.plainText().value_or(QString()));
    }
    return m;
}

Status checkListed(const Manifest &manifest, ArchiveEntries &archive, const QString &zipPath)
{
    if (Status s = archive.readNamesAs(manifest.files, zipPath); !s)
        return s;
    if (!manifest.files)
        return {};
    const auto refused = [&](const QString &why) {
        return Status::failure(QStringLiteral("The archive \"%1\" is refused: %2").arg(shown(zipPath), why));
    };
    QSet<QString> held;
    for (const ArchiveEntries::Entry &e : archive.entries())
        if (!e.relative.isEmpty())
            held.insert(e.folder ? e.relative + QLatin1Char('/') : e.relative);
    const QSet<QString> listed(manifest.files->begin(), manifest.files->end());
    for (const QString &file : *manifest.files)
        if (!held.contains(file))
            return refused(QStringLiteral("it is incomplete: \"%1\", which its manifest lists, is missing").arg(file));
    for (const ArchiveEntries::Entry &e : archive.entries())
        if (!e.relative.isEmpty() && !listed.contains(e.folder ? e.relative + QLatin1Char('/') : e.relative))
            return refused(QStringLiteral("the entry \"%1\" is not listed in its manifest").arg(e.name));
    return {};
}

}
