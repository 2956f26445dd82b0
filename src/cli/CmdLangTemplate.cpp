#include "CliCommands.h"
#include "CliOutput.h"

#include "core/text/LanguageFile.h"
#include "core/text/StringTable.h"


namespace Cli {

// Prints a complete language file of the English table, overlaid with LANGUAGE_FILE when given, so that
// a translator starts from every text at once.
int langTemplate(const QStringList &args)
{
    if (args.size() > 1)
        return fail(QStringLiteral("usage: tessora-cli lang-template [LANGUAGE_FILE]"), 2);

    StringTable table;
    table.Build_English_Table();
    if (!args.isEmpty()) {
        const Result<QString> text = LanguageFile::read(args.first());
        if (!text.ok())
            return fail(text.error());
        table.applyLanguageText(*text);
    }

    const LanguageFile::Template made = LanguageFile::makeTemplate(table);
    // A template that does not get out is not one with nothing left out: the status of every command's
    // lost output.
    if (!writeOutput(made.text))
        return OutputFailed;

    // Left-out entries would load back wrong, so the output is not a faithful copy: say which and fail.
    for (int number : made.unwritable)
        fail(QStringLiteral("STR%1 left out: its text holds \"/#/\", a pilcrow or a line break").arg(number));
    return made.unwritable.isEmpty() ? 0 : 3;
}

}
