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
// four options. The root is the document's element whatever stands before it. Each value falls back to
// its own default when it is missing or holds elements. A file that is missing, not a regular file, too
// large, not well-formed or beyond the bounds of XmlLimits gives every default and also clears
// activeConfigFolder. Never shows anything.
void read(Globals &g);

// The whole file as it is written: no declaration, no indentation, UTF-8. A value holding a character
// the file cannot keep is written as its default, so the file always reads back.
QByteArray compose(const Globals &g);

// Replaces the settings file atomically; refused when a link leads it out of the program folder. The
// caller decides what a failure means; at exit it is ignored.
Status write(const Globals &g);

}
