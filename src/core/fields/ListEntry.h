#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The entry of a fixed list that a typed text stands for, as a spreadsheet's list cell reads it.
namespace ListEntry {

// The trimmed text compared without regard to letter case: the entry it equals, else the first entry, in
// list order, that begins with it. An empty text stands for an empty cell. nullopt when no entry begins
// with the text.
std::optional<QString> forTyped(const QStringList &entries, const QString &typed);

}
