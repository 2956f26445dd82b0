#include "CliCommands.h"

namespace Cli {

int gsdml(const QStringList &)
{
    return fail(QStringLiteral("not built yet"));
}

}
