#include "CliCommands.h"

namespace Cli {

int langTemplate(const QStringList &)
{
    return fail(QStringLiteral("not built yet"));
}

}
