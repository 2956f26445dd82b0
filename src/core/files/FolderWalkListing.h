#pragma once
#include "core/files/FolderWalk.h"

// What the walkers of both systems keep while they walk: the items, the problems in one wording, and
// the count that stops the walk.
namespace FolderWalk {

// The messages of a read of a walked file, the same on both systems.
QString replacedWhileRead(const QString &path);
QString changedWhileRead(const QString &path);
// The folders on the way to an item, as the walk listed them (the root first), or nullopt-like empty when
// one of them is not among the listing's folders.
QList<const Item *> foldersOnTheWay(const Listing &listing, const Item &item);

class ListingBuilder {
public:
    ListingBuilder(const QString &root, int maxItems);

    // The path of an item below the root ("" is the root itself), and an item's path below the root.
    QString path(const QString &relative) const;
    static QString child(const QString &relative, const QString &name);

    // "what" says what failed ("cannot be read"); error is the system's error number.
    void problem(const QString &relative, const QString &what, int error);
    // A name the system's encoding cannot read, shown as readably as it goes.
    void unreadableName(const QString &relative);

    // False once more than maxItems were added: the walk stops there.
    bool add(const Item &item);
    bool complete() const { return m_listing.complete; }

    void setRoot(const Item &root) { m_listing.root = root; }
    Listing take() { return std::move(m_listing); }

private:
    QString m_root;
    int m_maxItems;
    Listing m_listing;
};

}
