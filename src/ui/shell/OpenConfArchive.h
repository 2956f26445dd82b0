#pragma once
#include <QString>
#include <optional>

struct Globals;
class Prompts;
class QWidget;

// The Open Configuration dialog's export and import of one configuration as a zip file. Every question
// and failure goes through prompts; nothing is written when the user cancels.
namespace OpenConfArchive {

// Asks where to save, then writes the archive of the configuration name (STR18 when none is chosen).
void exportConfiguration(QWidget *parent, const Globals &globals, Prompts &prompts, const QString &name);

// Asks for the archive and the new configuration's name (the archive's by default), then imports it
// into ProjectsFolder. The name of the configuration made, or nullopt when none was.
std::optional<QString> importConfiguration(QWidget *parent, const Globals &globals, Prompts &prompts);

}
