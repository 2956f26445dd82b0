#pragma once
#include <QString>
#include <memory>

class OwnerLock;

// The temporary files and folders of the program's own writes: the file a save writes before it takes
// the place of the old one, the folder an import builds a configuration in. Each has a name that starts
// with Marker, which the name rules refuse for anything else, and a lock file beside it
// ("<name>.lock") that its process holds while it runs. Only such names are ever removed, and only once
// nobody holds their lock: a stopped save or import leaves them, the next save, import or start in that
// folder removes them. Every other name is the user's, however it looks.
namespace Leftovers {

inline constexpr const char *Marker = ".~tessora-";
inline constexpr const char *LockSuffix = ".lock";

// True for a name of the program's own, the lock files among them.
bool isOwnName(const QString &name);

// A fresh temporary name in a folder, claimed by holding its lock for as long as this lives. The item
// itself (at path()) is made by the owner, after the claim and before it lets go.
class Claim {
public:
    // kind names what it is for ("save", "import"); null when no lock can be made there (why in *error).
    static std::unique_ptr<Claim> make(const QString &folder, const QString &kind, QString *error);
    ~Claim();
    QString path() const { return m_path; }

private:
    Claim() = default;
    QString m_path;
    std::unique_ptr<OwnerLock> m_lock;
};

// True while the process that made the temporary item at path still runs.
bool isInUse(const QString &path);

// Removes, directly in folder, the temporary items of processes that no longer run, and their locks;
// what cannot be removed is left for the next time.
void removeDead(const QString &folder);

}
