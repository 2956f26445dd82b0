/*
 * Asks a yes or no question; an empty line or the end of input counts as no.
 */
#include "CliPrompt.h"
#include "CliConsole.h"

#include <QTextStream>

#include <cstdio>

namespace Cli {

bool confirmed(const QString &question)
{
    writeText(Stream::Err, question.toUtf8() + " [y/N] ", nullptr);
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QLatin1String("y") || answer == QLatin1String("yes");
}

}
