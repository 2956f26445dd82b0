#include "core/common/Leftovers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Leftovers {

namespace {

// The files the program rewrites through its atomic writer, in its workspace and configurations.
bool isOwnFileName(QStringView name)
{
    static const QLatin1String names[] = {QLatin1String("ParGen.xml"), QLatin1String("DALI_Access.xml"),
                                          QLatin1String("DALI2_Access.xml"), QLatin1String("bank.bin"),
                                          QLatin1String("Tessora.xml"), QLatin1String("Ethernet_Update.xml")};
    for (const QLatin1String &own : names)
        if (name == own)
            return true;
    return false;
}

// Qt replaces the six X of its templates with letters (digits in older versions).
bool isRandomPart(QStringView part)
{
    if (part.size() != 6)
        return false;
    for (const QChar c : part)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
              || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return true;
}

// All small, all capitals, or a capital and then small letters: how a word is written.
bool readsAsWord(QStringView part)
{
    const auto lower = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); };
    const auto upper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    const QStringView rest = part.mid(1);
    return std::all_of(part.begin(), part.end(), lower) || std::all_of(part.begin(), part.end(), upper)
        || (upper(part.front()) && std::all_of(rest.begin(), rest.end(), lower));
}

// Only a real folder or a real file is ours; a link of such a name is the user's.
bool isStaleEntry(const QFileInfo &info)
{
    if (info.isSymLink())
        return false;
    return (info.isDir() || info.isFile()) && isStale(info.fileName(), info.isDir(), info.lastModified().toSecsSinceEpoch());
}

bool remove(const QFileInfo &info)
{
    if (info.isDir())
        return QDir(info.absoluteFilePath()).removeRecursively();
    return QFile::remove(info.absoluteFilePath());
}

}

bool isOwnTemporary(const QString &name, bool folder)
{
    const QLatin1String prefix(ImportFolderPrefix);
    if (folder)
        return name.startsWith(prefix) && isRandomPart(QStringView(name).mid(prefix.size()));
    const qsizetype dot = name.size() - 7;
    if (dot <= 0 || name.at(dot) != QLatin1Char('.'))
        return false;
    const QStringView part = QStringView(name).mid(dot + 1);
    return isRandomPart(part) && !readsAsWord(part) && isOwnFileName(QStringView(name).left(dot));
}

bool isStale(const QString &name, bool folder, qint64 modified)
{
    return isOwnTemporary(name, folder) && QDateTime::currentSecsSinceEpoch() - modified > StaleAfterSeconds;
}

void removeStale(const QString &folder)
{
    const QFileInfoList found = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : found)
        if (isStaleEntry(info))
            remove(info);
}

void removeStaleTemporariesOf(const QString &path)
{
    const QFileInfo target(path);
    if (!isOwnFileName(target.fileName()))
        return;
    const QFileInfoList found = target.dir().entryInfoList({target.fileName() + QStringLiteral(".??????")},
                                                          QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : found)
        if (isStaleEntry(info))
            remove(info);
}

}
