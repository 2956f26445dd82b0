#include "core/files/Leftovers.h"
#include "core/files/OwnerLock.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

namespace Leftovers {

namespace {

// Lower case letters and digits: one name on every file system, whether it folds case or not.
QString randomPart()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    for (int i = 0; i < 12; ++i)
        part += QLatin1Char(letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))]);
    return part;
}

QString lockOf(const QString &path)
{
    return path + QLatin1String(LockSuffix);
}

// A folder is removed with what it holds; a link of such a name goes as a link, its target stays.
bool remove(const QFileInfo &info)
{
    if (info.isDir() && !info.isSymLink())
        return QDir(info.absoluteFilePath()).removeRecursively();
    return QFile::remove(info.absoluteFilePath());
}

}

bool isOwnName(const QString &name)
{
    return name.startsWith(QLatin1String(Marker), Qt::CaseInsensitive);
}

std::unique_ptr<Claim> Claim::make(const QString &folder, const QString &kind, QString *error)
{
    // A name taken meanwhile, or a lock removed by a cleaner just as it was made, is tried again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path = QDir(folder).filePath(QLatin1String(Marker) + kind + QLatin1Char('-') + randomPart());
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        std::unique_ptr<OwnerLock> lock = OwnerLock::create(lockOf(path), error);
        if (!lock)
            continue;
        std::unique_ptr<Claim> claim(new Claim);
        claim->m_path = path;
        claim->m_lock = std::move(lock);
        return claim;
    }
    return nullptr;
}

Claim::~Claim() = default;

bool isInUse(const QString &path)
{
    return OwnerLock::isHeld(lockOf(path));
}

void removeDead(const QString &folder)
{
    const QFileInfoList found = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // An item goes while its free lock is taken, and the lock after it, so that an item is never seen
    // without its lock while it is being removed; a lock of no item goes on its own.
    for (const QFileInfo &info : found) {
        const QString name = info.fileName();
        if (!isOwnName(name) || name.endsWith(QLatin1String(LockSuffix)))
            continue;
        bool absent = false;
        const std::unique_ptr<OwnerLock> taken = OwnerLock::takeFree(lockOf(info.absoluteFilePath()), &absent);
        if (taken || absent)
            remove(info);
    }
    for (const QFileInfo &info : found) {
        const QString name = info.fileName();
        if (!isOwnName(name) || !name.endsWith(QLatin1String(LockSuffix)))
            continue;
        const QString item = info.absoluteFilePath().chopped(int(qstrlen(LockSuffix)));
        bool absent = false;
        if (!QFileInfo::exists(item) && !QFileInfo(item).isSymLink())
            OwnerLock::takeFree(info.absoluteFilePath(), &absent); // removed as it goes
    }
}

}
