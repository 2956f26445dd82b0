#pragma once
#include "core/common/Result.h"
#include "core/xml/XmlTree.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Lookups shared by the readers of the configuration's XML files.
namespace XmlChildren {

// The document when the file is there, nullopt when nothing is; fails when it cannot be read or parsed
// (a dangling or looping link is there and cannot be read).
Result<std::optional<XmlTree::Document>> loadIfExists(const QString &path);

// A file of a configuration as it was read, once for every reader that needs it: its path, for the
// readers' messages, and its document, nullopt when there is no such file.
struct LoadedFile {
    QString path;
    std::optional<XmlTree::Document> doc;
};
Result<LoadedFile> load(const QString &path);

// The first child element of each of the names a reader looks up, found in one pass over the root (no
// root: every key is missing).
class FirstByName {
public:
    FirstByName(const XmlTree::Element *root, const QStringList &names);
    // nullptr for a name that is missing or was not asked for.
    const XmlTree::Element *element(const QString &name) const { return m_first.value(name); }
    // The element's text; nullopt when it is missing or holds elements.
    std::optional<QString> text(const QString &name) const;

private:
    QHash<QString, const XmlTree::Element *> m_first;
};

// False when the text holds a character that an XML file cannot keep (most control characters, lone
// surrogates): written anyway, it would make the file unreadable or be dropped.
bool isStorable(const QString &text);

// The failure a writer reports for such a text; nothing is written.
Status unstorableText(const QString &path, const QString &text);

}
