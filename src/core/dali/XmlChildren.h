#pragma once
#include "core/common/Result.h"

#include <QDomDocument>
#include <QHash>
#include <QString>
#include <optional>

// Lookups shared by the readers of the configuration's XML files.
namespace XmlChildren {

// The document when the file is there, nullopt when it is not; fails when it cannot be read or parsed.
Result<std::optional<QDomDocument>> loadIfExists(const QString &path);

// The first child element of each name, so that many keys can be looked up in one pass over the root.
class FirstByName {
public:
    explicit FirstByName(const QDomElement &root);
    QDomElement element(const QString &name) const { return m_first.value(name); }
    // The element's text; nullopt when it is missing or holds elements.
    std::optional<QString> text(const QString &name) const;

private:
    QHash<QString, QDomElement> m_first;
};

// The first top-level element of the given name (not necessarily the first node).
QDomElement topLevelElement(const QDomDocument &doc, const QString &name);

// False when the text holds a character that an XML file cannot keep (most control characters, lone
// surrogates): written anyway, it would make the file unreadable or be dropped.
bool isStorable(const QString &text);

// The failure a writer reports for such a text; nothing is written.
Status unstorableText(const QString &path, const QString &text);

}
