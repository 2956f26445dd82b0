#include "XmlFile.h"
#include "core/files/FileWriter.h"

#include <QFileInfo>

namespace XmlFile {

QByteArray serialize(const QDomDocument &doc)
{
    return doc.toByteArray(-1);
}

Status save(const QDomDocument &doc, const QString &path)
{
    return FileWriter::writeInside(QFileInfo(path).absolutePath(), path, serialize(doc));
}

}
