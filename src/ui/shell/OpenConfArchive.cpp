#include "ui/shell/OpenConfArchive.h"

#include "core/archive/ConfigArchive.h"
#include "core/shell/Globals.h"
#include "ui/common/Prompts.h"

#include <QDateTime>
#include <QDir>

namespace OpenConfArchive {

namespace {

QString filter(const Globals &g)
{
    return g.str(212) + QStringLiteral(" (*.zip)");
}

}

void exportConfiguration(QWidget *parent, const Globals &g, Prompts &prompts, const QString &name)
{
    if (name.isEmpty()) {
        prompts.error(parent, g.str(18));
        return;
    }
    const QString path = prompts.saveFileName(parent, g.str(208), QDir::homePath(), name + QStringLiteral(".zip"), filter(g));
    if (path.isEmpty())
        return;
    const ConfigArchive::Manifest manifest{QString::fromLatin1(Globals::ProgramVersion), name,
                                           QDateTime::currentDateTimeUtc()};
    if (const Status s = ConfigArchive::exportConfiguration(QDir(g.projectsFolder).filePath(name), path, manifest); !s)
        prompts.error(parent, s.error());
}

std::optional<QString> importConfiguration(QWidget *parent, const Globals &g, Prompts &prompts)
{
    const QString path = prompts.openFileName(parent, g.str(209), QDir::homePath(), filter(g));
    if (path.isEmpty())
        return std::nullopt;
    const Result<ConfigArchive::Manifest> manifest = ConfigArchive::readManifest(path);
    if (!manifest) {
        prompts.error(parent, manifest.error());
        return std::nullopt;
    }
    const std::optional<QString> name = prompts.askText(parent, g.str(100), g.str(102), manifest->name);
    if (!name)
        return std::nullopt;
    const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(path, g.projectsFolder, *name);
    if (r.nameFailure) {
        prompts.error(parent, g.str(r.nameFailure));
        return std::nullopt;
    }
    if (!r.ok()) {
        prompts.error(parent, r.error);
        return std::nullopt;
    }
    return r.name;
}

}
