#pragma once
#include <QString>
#include <QStringList>

// The language files offered in the software options.
namespace LanguageList {

// The names (with ".lng") of the language files in folder, sorted ignoring letter case. Only plain,
// writable files are offered: folders, read-only files, links and special files are not (on Windows
// also compressed, encrypted, temporary and offline files). Hidden files are.
QStringList languageFiles(const QString &folder);

// The flag pictures of a language that exist, in the order to try them: name.bmp, then DefaultFlag.bmp.
QStringList flagPictures(const QString &folder, const QString &languageName);

}
