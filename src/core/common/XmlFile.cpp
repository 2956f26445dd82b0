#include "XmlFile.h"
#include "FileWriter.h"

#include <QDir>
#include <QFile>

namespace XmlFile {

Result<QDomDocument> parse(const QByteArray &bytes, const QString &pathForMessages)
{
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, &message, &line, &column))
        return Result<QDomDocument>::failure(QStringLiteral("The file \"%1\" is not valid XML (line %2, column %3): %4")
                                                 .arg(QDir::toNativeSeparators(pathForMessages))
                                                 .arg(line)
                                                 .arg(column)
                                                 .arg(message));
    return doc;
}

Result<QDomDocument> load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QDomDocument>::failure(QStringLiteral("Cannot read the file \"%1\": %2")
                                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    return parse(file.readAll(), path);
}

QDomElement firstTopLevelElement(const QDomDocument &doc)
{
    return doc.firstChild().toElement();
}

QDomElement child(const QDomElement &parent, const QString &name)
{
    if (parent.isNull())
        return {};
    return parent.firstChildElement(name);
}

std::optional<QString> plainText(const QDomElement &element)
{
    if (element.isNull())
        return std::nullopt;
    QString text;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText() || n.isCDATASection())
            text += n.nodeValue();
        else if (n.isElement())
            return std::nullopt;
    }
    return text;
}

QByteArray serialize(const QDomDocument &doc)
{
    return doc.toByteArray(-1);
}

Status save(const QDomDocument &doc, const QString &path)
{
    return FileWriter::writeAtomically(path, serialize(doc));
}

}
