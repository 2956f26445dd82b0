#include "XmlFile.h"
#include "FileWriter.h"

namespace XmlFile {

QByteArray serialize(const QDomDocument &doc)
{
    return doc.toByteArray(-1);
}

Status save(const QDomDocument &doc, const QString &path)
{
    return FileWriter::writeAtomically(path, serialize(doc));
}

}
