#include "CliCommands.h"

namespace Cli {

int outputBytes(const QStringList &)
{
    return fail(QStringLiteral("not built yet"));
}

}
