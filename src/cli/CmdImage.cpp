#include "CliCommands.h"

namespace Cli {

int image(const QStringList &)
{
    return fail(QStringLiteral("not built yet"));
}

}
