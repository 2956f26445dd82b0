#pragma once
#include "Result.h"
#include <QDomDocument>
#include <QString>

// Reading and writing the small XML files of a configuration and of the program.
namespace XmlFile {

inline constexpr const char *VersionComment = "SW_VERSION = 1.301";

// Parses a whole file. Fails with a readable message when the file cannot be read or is not well-formed.
Result<QDomDocument> load(const QString &path);
Result<QDomDocument> parse(const QByteArray &bytes, const QString &pathForMessages);

// The first top-level node of the document, taken as the root whatever it is. A null element when that
// node is not an element (a declaration or comment first means no usable root).
QDomElement firstTopLevelElement(const QDomDocument &doc);

// First child element of the given name, or a null element.
QDomElement child(const QDomElement &parent, const QString &name);

// The text of an element that holds plain text only (or nothing); nullopt when it holds elements.
std::optional<QString> plainText(const QDomElement &element);

// Serialises without declaration and without indentation, as the configuration files are kept.
QByteArray serialize(const QDomDocument &doc);

// Serialises and writes atomically.
Status save(const QDomDocument &doc, const QString &path);

}
