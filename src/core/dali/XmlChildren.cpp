#include "XmlChildren.h"
#include "core/files/FileReader.h"

#include <QDir>

namespace XmlChildren {

Result<std::optional<XmlTree::Document>> loadIfExists(const QString &path)
{
    if (path.isEmpty() || !FileReader::isPresent(path))
        return std::optional<XmlTree::Document>();
    Result<XmlTree::Document> doc = XmlTree::load(path);
    if (!doc)
        return doc.status();
    return std::optional<XmlTree::Document>(std::move(doc.value()));
}

Result<LoadedFile> load(const QString &path)
{
    Result<std::optional<XmlTree::Document>> doc = loadIfExists(path);
    if (!doc)
        return doc.status();
    return LoadedFile{path, std::move(doc.value())};
}

FirstByName::FirstByName(const XmlTree::Element *root, const QStringList &names)
{
    if (!root)
        return;
    const std::vector<const XmlTree::Element *> found = root->firstChildren(names);
    for (qsizetype i = 0; i < names.size(); ++i)
        if (found[size_t(i)])
            m_first.insert(names.at(i), found[size_t(i)]);
}

std::optional<QString> FirstByName::text(const QString &name) const
{
    const auto it = m_first.constFind(name);
    if (it == m_first.constEnd())
        return std::nullopt;
    return (*it)->plainText();
}

bool isStorable(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

Status unstorableText(const QString &path, const QString &text)
{
    QString shown;
    for (const QChar c : text)
        shown += c.unicode() < 0x20 ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    return Status::failure(QStringLiteral("Cannot write the file \"%1\": the text \"%2\" holds a character that the "
                                          "file cannot keep.")
                               .arg(QDir::toNativeSeparators(path), shown));
}

}
