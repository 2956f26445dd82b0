/*
 * Checks the DALI-2 rule tables row by row and answers with message numbers instead of texts. One
 * runner walks three passes and hands each failure to a callback that decides whether the walk
 * goes on; stopping at the first failure and collecting them all differ only in that callback. The
 * rows are counted before the first pass, because the later passes test function numbers against
 * the count of function rows. Separate helpers strip blanks from number cells and put a failure's
 * numbers into a message text.
 */
#include "Dali2RuleCheck.h"
#include "core/fields/FieldHelpers.h"
#include "core/text/TextRules.h"
#include "core/dali/Dali2Vocabulary.h"

#include <functional>

namespace Dali2RuleCheck {

namespace {

using TextRules::trim;

// A decimal integer with blanks allowed around it: " 5" and "5 " pass, as the image builder reads the
// rules' numbers.
bool integerInRange(const QString &text, qint64 low, qint64 high)
{
    // Both ends belong to the range, and text that does not parse fails just like a number outside
    // it, so the caller has one message for both.
    const auto v = TextRules::parseIntegerWithinBlanks(text);
    return v && *v >= low && *v <= high;
}

bool inListIgnoringCase(const QString &text, const QStringList &list)
{
    return list.contains(text, Qt::CaseInsensitive);
}

RuleFailure fail(int message, QList<int> arguments)
{
    return {message, std::move(arguments)};
}

// Holds references to the caller's tables and locale, so it must not outlive the run that builds
// it.
struct Context {
    const Dali2Rules &tables;
    QChar separator;
    const QLocale &locale;
    int functionRules; // F
    int setAccessRows; // the Set Access rows counted
};

RuleFailure checkFunction(const Context &ctx, int index)
{
    const FunctionRule &f = ctx.tables.functions[index];
    const int row = index + 1;
    const QString condition = trim(f.Condition);
    if (condition.isEmpty())
        return fail(2550, {row});
    // An event name fixes its condition: "Movement" asks for "AND Logic with Value", so with "OR
    // Logic with Value" the row gives 2566, while "Vacant" without its NAND condition gives 2565.
    // Only a value that is no event name goes on to the number test below.
    const QString required = Dali2Vocabulary::requiredCondition(trim(f.Value));
    if (!required.isEmpty()) {
        if (condition == required)
            return {};
        if (required == QLatin1String("When Equal to Value"))
            return fail(2564, {row});
        if (required == QLatin1String("NAND Logic with Value"))
            return fail(2565, {row});
        return fail(2566, {row});
    }
    if (!Parse_Real(f.Value, ctx.separator, ctx.locale).success)
        return fail(2551, {row});
    return {};
}

RuleFailure checkNextFunction(const Context &ctx, int index)
{
    const QString &next = ctx.tables.functions[index].Next_Function;
    const int row = index + 1;
    // An empty cell passes, and so does 0; with three function rules "3" passes and "4" gives
    // 2552.
    if (!trim(next).isEmpty() && !integerInRange(next, 0, ctx.functionRules))
        return fail(2552, {row, ctx.functionRules});
    return {};
}

RuleFailure checkSetAccess(const Context &ctx, int index)
{
    const SetAccessRule &s = ctx.tables.setAccess[index];
    const int row = index + 1;
    // A disabled row passes whatever its other cells hold, but it still counts as a row, so the
    // numbers of the rows below it do not shift.
    if (!s.Enable)
        return {};
    const QString type = trim(s.Type);
    if (trim(s.DeviceSensor) == QLatin1String("Device")) {
        if (!inListIgnoringCase(type, Dali2Vocabulary::DevType()))
            return fail(2529, {row});
    } else if (!inListIgnoringCase(type, Dali2Vocabulary::SenType())) {
        return fail(2530, {row});
    }
    if (!integerInRange(s.ChannelNumber, 0, 63))
        return fail(2531, {row});
    if (!integerInRange(s.Instance, 0, 31))
        return fail(2532, {row});
    if (!integerInRange(s.Command, 0, 255))
        return fail(2536, {row});
    if (!integerInRange(s.TimeSend, 0, 100000000))
        return fail(2533, {row});
    if (!integerInRange(s.TimeOut, 0, 100000000))
        return fail(2534, {row});
    if (!trim(s.Function).isEmpty()) {
        // The part before the first blank is the number, so "12 Toggle" is tested as 12.
        const qsizetype blank = s.Function.indexOf(QLatin1Char(' '));
        const QString number = trim(blank < 0 ? s.Function : s.Function.left(blank));
        if (!integerInRange(number, 0, ctx.functionRules))
            return fail(2553, {row, ctx.functionRules});
    }
    if (!integerInRange(s.Position, 0, MaxPosition))
        return fail(2535, {row, MaxPosition});
    return {};
}

// Runs the three passes in order; sink is told every failure and answers whether to go on.
void run(const Dali2Rules &tables, const QLocale &locale, const std::function<bool(RuleFailure)> &sink)
{
    const int functionRows = functionRuleCount(tables.functions);
    const Context ctx{tables, System_Decimal_Separator(locale), locale, functionRows,
                      setAccessRowCount(tables.setAccess)};
    using Check = RuleFailure (*)(const Context &, int);
    const struct { Check check; int rows; } passes[] = {
        {checkFunction, functionRows},
        {checkNextFunction, functionRows},
        {checkSetAccess, ctx.setAccessRows},
    };
    for (const auto &pass : passes)
        for (int i = 0; i < pass.rows; ++i)
            if (RuleFailure f = pass.check(ctx, i); !f.passed() && !sink(std::move(f)))
                return;
}

}

Dali2Rules withoutBlanksAroundNumbers(Dali2Rules tables)
{
    for (FunctionRule &f : tables.functions)
        for (QString *cell : {&f.Val, &f.Next_Function})
            *cell = trim(*cell);
    for (SetAccessRule &s : tables.setAccess) {
        for (QString *cell : {&s.ChannelNumber, &s.Instance, &s.Command, &s.TimeSend, &s.TimeOut, &s.Position,
                              &s.NumBytes})
            *cell = trim(*cell);
    }
    return tables;
}

int functionRuleCount(const QList<FunctionRule> &functions)
{
    // With rows 1 and 2 filled, row 3 blank and row 4 filled the count is 2: filled rows after a
    // gap are left out.
    int n = 0;
    while (n < functions.size() && !trim(functions[n].Function).isEmpty())
        ++n;
    return n;
}

int setAccessRowCount(const QList<SetAccessRule> &setAccess)
{
    int n = 0;
    while (n < setAccess.size() && !trim(setAccess[n].DeviceSensor).isEmpty())
        ++n;
    return n;
}

RuleFailure Controllo_dati(const Dali2Rules &tables, const QLocale &locale)
{
    // Stays at message 0, which means passed, when the sink is never called.
    RuleFailure first;
    run(tables, locale, [&](RuleFailure f) {
        first = std::move(f);
        return false;
    });
    return first;
}

QList<RuleFailure> allFailures(const Dali2Rules &tables, const QLocale &locale)
{
    QList<RuleFailure> all;
    run(tables, locale, [&](RuleFailure f) {
        all.append(std::move(f));
        return true;
    });
    return all;
}

QString formatNumbers(const QString &format, const QList<int> &numbers)
{
    QString out;
    qsizetype from = 0;
    int next = 0;
    // The search runs over the format alone, never over inserted numbers. "Row %d: 0 to %d" with 3
    // and 7 gives "Row 3: 0 to 7"; with 3 alone the text ends after "to ".
    for (qsizetype at = format.indexOf(QLatin1String("%d")); at >= 0;
         at = format.indexOf(QLatin1String("%d"), from)) {
        out += QStringView(format).mid(from, at - from);
        out += next < numbers.size() ? QString::number(numbers[next++]) : QString();
        from = at + 2;
    }
    out += QStringView(format).mid(from);
    return out;
}

}
