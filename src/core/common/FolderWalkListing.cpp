#include "core/common/FolderWalkListing.h"

#include <QDir>

namespace FolderWalk {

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
    m_listing.items.append(item);
    if (m_listing.items.size() <= m_maxItems)
        return true;
    m_listing.complete = false;
    return false;
}

}
