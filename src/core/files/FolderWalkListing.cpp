/*
 * Holds the parts of a walk that do not depend on the system: ListingBuilder gathers items and
 * problems under one cleaned root until the count runs over, and foldersOnTheWay later finds in
 * the finished listing the folders a read has to pass.
 */
#include "core/files/FolderWalkListing.h"

#include <QDir>

#include <algorithm>

namespace FolderWalk {

QString replacedWhileRead(const QString &path)
{
    return QStringLiteral("\"%1\" is no longer what was listed (a link or another file took its place while "
                          "the folder was read)")
        .arg(QDir::toNativeSeparators(path));
}

QString changedWhileRead(const QString &path)
{
    return QStringLiteral("\"%1\" changed while it was read; close the program writing it and try again")
        .arg(QDir::toNativeSeparators(path));
}

QList<const Item *> foldersOnTheWay(const Listing &listing, const Item &item)
{
    // For "a/b/c.txt" this gives the root, "a" and "a/b"; an item directly in the root gives the
    // root alone, so an empty list can only mean a missing folder. The pointers lead into listing,
    // which must outlive them unchanged.
    QList<const Item *> way{&listing.root};
    const QStringList parts = item.relative.split(QLatin1Char('/'));
    QString relative;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        relative = relative.isEmpty() ? parts.at(i) : relative + QLatin1Char('/') + parts.at(i);
        const auto found = std::find_if(listing.items.begin(), listing.items.end(), [&](const Item &folder) {
            return folder.kind == Kind::Folder && folder.relative == relative;
        });
        if (found == listing.items.end())
            return {};
        way << &*found;
    }
    return way;
}

ListingBuilder::ListingBuilder(const QString &root, int maxItems) : m_root(QDir::cleanPath(root)), m_maxItems(maxItems)
{
}

QString ListingBuilder::path(const QString &relative) const
{
    return relative.isEmpty() ? m_root : m_root + QLatin1Char('/') + relative;
}

QString ListingBuilder::child(const QString &relative, const QString &name)
{
    return relative.isEmpty() ? name : relative + QLatin1Char('/') + name;
}

void ListingBuilder::problem(const QString &relative, const QString &what, int error)
{
    m_listing.problems << QStringLiteral("\"%1\" %2: %3")
                              .arg(QDir::toNativeSeparators(path(relative)), what, qt_error_string(error));
}

void ListingBuilder::unreadableName(const QString &relative)
{
    m_listing.problems << QStringLiteral("\"%1\" has a name that is not valid in the system's encoding")
                              .arg(QDir::toNativeSeparators(path(relative)));
}

bool ListingBuilder::add(const Item &item)
{
    // Appended before the count is checked: with maxItems 3 the fourth item is still in the
    // listing and complete turns false, while exactly three items leave it true.
    m_listing.items.append(item);
    if (m_listing.items.size() <= m_maxItems)
        return true;
    m_listing.complete = false;
    return false;
}

}
