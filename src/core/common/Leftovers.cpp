#include "core/common/Leftovers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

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

bool remove(const QFileInfo &info)
{
    if (info.isDir() && !info.isSymLink())
        return QDir(info.absoluteFilePath()).removeRecursively();
    return QFile::remove(info.absoluteFilePath());
}

}

bool isOwnTemporaryName(const QString &name)
{
    const QLatin1String prefix(ImportFolderPrefix);
    if (name.startsWith(prefix))
        return isRandomPart(QStringView(name).mid(prefix.size()));
    const qsizetype dot = name.size() - 7;
    return dot > 0 && name.at(dot) == QLatin1Char('.') && isRandomPart(QStringView(name).mid(dot + 1))
        && isOwnFileName(QStringView(name).left(dot));
}

bool isStale(const QString &name, qint64 modified)
{
    return isOwnTemporaryName(name) && QDateTime::currentSecsSinceEpoch() - modified > StaleAfterSeconds;
}

void removeStale(const QString &folder)
{
    const QFileInfoList found = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : found)
        if (isStale(info.fileName(), info.lastModified().toSecsSinceEpoch()))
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
        if (isStale(info.fileName(), info.lastModified().toSecsSinceEpoch()))
            remove(info);
}

}
