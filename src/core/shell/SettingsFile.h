#pragma once
#include "core/common/Result.h"
#include "core/shell/Globals.h"
#include <QByteArray>
#include <QString>

// Tessora.xml in the program folder: the last configuration, the last device address, the language and
// the four program options, carried from one run to the next.
namespace SettingsFile {

// programFolder + "/Tessora.xml".
QString path(const QString &programFolder);

// Reads g.programFolder's settings file into activeConfigName, lastDeviceAddress, languageName and the
// four options. Each value falls back to its own default when it is missing or holds elements. A file
// that is missing, unreadable or not well-formed gives every default and also clears activeConfigFolder.
// Never shows anything.
void read(Globals &g);

// The whole file as it is written: no declaration, no indentation, UTF-8.
QByteArray compose(const Globals &g);

// Replaces the settings file atomically. The caller decides what a failure means; at exit it is ignored.
Status write(const Globals &g);

}
