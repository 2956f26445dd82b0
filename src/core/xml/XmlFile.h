#pragma once
#include "core/common/Result.h"
#include <QDomDocument>
#include <QString>

// Writing the small XML files of a configuration and of the program. They are read through XmlTree.
namespace XmlFile {

inline constexpr const char *VersionComment = "SW_VERSION = 1.301";

// Serialises without declaration and without indentation, as the configuration files are kept.
QByteArray serialize(const QDomDocument &doc);

// Serialises and writes atomically. Every such file lives in a folder of ours (a configuration, the
// program folder): a link that leads out of the file's folder is not written through.
Status save(const QDomDocument &doc, const QString &path);

}
