#pragma once
#include <QString>
#include <QStringList>

// The language files offered in the software options.
namespace LanguageList {

// The names (with ".lng") of the language files in the folders, sorted ignoring letter case; a name
// found in more than one folder is listed once. Only plain, writable files are offered: folders,
// read-only files, links and special files are not (on Windows also compressed, encrypted, temporary and
// offline files). Hidden files are.
QStringList languageFiles(const QStringList &folders);

// The flag pictures of a language that exist, in the order to try them: name.bmp in each folder, then
// DefaultFlag.bmp in each folder.
QStringList flagPictures(const QStringList &folders, const QString &languageName);

}
