#include "core/shell/LanguageList.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace LanguageList {

namespace {

bool offered(const QFileInfo &file)
{
    if (!file.isFile() || file.isSymLink())
        return false;
    // The owner's write bit is the read-only attribute where there are no attributes; it is checked
    // as a permission bit, not as access, so that a read-only file stays out also for an administrator.
    if (!(file.permissions() & QFileDevice::WriteOwner))
        return false;
#ifdef Q_OS_WIN
    // Only these attributes may be set; any other one (read-only, compressed, encrypted, temporary,
    // offline, a cloud placeholder, ...) keeps the file out.
    const DWORD attributes = GetFileAttributesW(reinterpret_cast<const wchar_t *>(file.absoluteFilePath().utf16()));
    constexpr DWORD allowed = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
                              | FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_SPARSE_FILE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & ~allowed))
        return false;
#endif
    return true;
}

}

QStringList languageFiles(const QStringList &folders)
{
    QStringList names;
    QDir::Filters filters = QDir::Files | QDir::Hidden | QDir::NoSymLinks;
#ifndef Q_OS_WIN
    // The language is loaded as name + ".lng"; where file names have case, "x.LNG" would not be found.
    filters |= QDir::CaseSensitive;
#endif
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.lng")}, filters);
        for (const QFileInfo &entry : entries) {
            if (offered(entry) && !names.contains(entry.fileName()))
                names << entry.fileName();
        }
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QStringList flagPictures(const QStringList &folders, const QString &languageName)
{
    QStringList found;
    for (const QString &name : {languageName + QStringLiteral(".bmp"), QStringLiteral("DefaultFlag.bmp")}) {
        for (const QString &folder : folders) {
            if (folder.isEmpty())
                continue;
            const QString path = QDir(folder).filePath(name);
            if (QFileInfo(path).isFile() && !found.contains(path))
                found << path;
        }
    }
    return found;
}

}
