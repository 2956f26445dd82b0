#include "XmlChildren.h"
#include "core/common/XmlFile.h"

#include <QFileInfo>

namespace XmlChildren {

Result<std::optional<QDomDocument>> loadIfExists(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::optional<QDomDocument>();
    Result<QDomDocument> doc = XmlFile::load(path);
    if (!doc)
        return doc.status();
    return std::optional<QDomDocument>(doc.value());
}

FirstByName::FirstByName(const QDomElement &root)
{
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString name = e.tagName();
        if (!m_first.contains(name))
            m_first.insert(name, e);
    }
}

std::optional<QString> FirstByName::text(const QString &name) const
{
    const auto it = m_first.constFind(name);
    if (it == m_first.constEnd())
        return std::nullopt;
    return XmlFile::plainText(*it);
}

QDomElement topLevelElement(const QDomDocument &doc, const QString &name)
{
    for (QDomNode n = doc.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.isElement() && n.toElement().tagName() == name)
            return n.toElement();
    return {};
}

}
