/*
 * Carries out a site plan and keeps a record of the outcome for each device. The plan is made and
 * confirmed first, then the interrupt handlers are installed, the record is begun and the
 * commissioner runs. For each outcome a callback adds a record entry, updates the overall result
 * and shows progress. An interrupt sets a flag that the commissioner polls, so control still comes
 * back here to finish the record.
 */
#include "CliCommands.h"
#include "CliConsole.h"
#include "CliNetwork.h"
#include "CliOutput.h"
#include "CliPrompt.h"
#include "SiteCli.h"

#include "core/text/StringTable.h"
#include "core/shell/Globals.h"
#include "core/site/SiteCommissioner.h"
#include "core/site/SiteRecord.h"
#include "core/site/SiteTexts.h"

#include <QDir>

#include <csignal>

namespace Cli {

namespace {

// Of this type because a signal handler may write it while the program reads it; the handler does
// nothing else.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int)
{
    interrupted = 1;
}

// Ctrl+C stops the sending at once; what was done still reaches the record.
class InterruptGuard {
public:
    // The flag is cleared before the handlers are installed, so a signal that arrives right after
    // is not lost.
    InterruptGuard()
    {
        interrupted = 0;
        m_previous = std::signal(SIGINT, onInterrupt);
#ifdef SIGTERM
        m_previousTerm = std::signal(SIGTERM, onInterrupt);
#endif
    }
    // Puts back the handlers that were in force before, so the guard's effect ends with its scope.
    ~InterruptGuard()
    {
        std::signal(SIGINT, m_previous);
#ifdef SIGTERM
        std::signal(SIGTERM, m_previousTerm);
#endif
    }

private:
    void (*m_previous)(int) = SIG_DFL;
    void (*m_previousTerm)(int) = SIG_DFL;
};

// Draws on stderr, which keeps stdout to the result lines. It stays silent when not shown or when
// the total is 0.
class ProgressBar {
public:
    ProgressBar(int total, bool shown) : m_total(total), m_shown(shown && total > 0) {}
    void clear()
    {
        // Goes back to the line start and erases to its end, so that a result line does not mix
        // with what is left of the bar.
        if (m_shown)
            writeText(Stream::Err, "\r\033[K", nullptr);
    }
    void draw(int done)
    {
        if (!m_shown)
            return;
        constexpr int Width = 30;
        // Whole-number division rounds down: 7 of 20 gives 210 / 20, so 10 marks and 20 blanks.
        // The bar is full only when done reaches the total.
        const int filled = m_total ? done * Width / m_total : Width;
        writeText(Stream::Err,
                  "\r[" + QByteArray(filled, '#') + QByteArray(Width - filled, ' ') + "] " + QByteArray::number(done)
                      + '/' + QByteArray::number(m_total),
                  nullptr);
    }

private:
    int m_total;
    bool m_shown;
};

// True means go ahead. On false, status holds the exit status: that of the usage error when stdin
// is no terminal to answer from, or 1 when the user declines.
bool confirm(int devices, const QString &interfaceName, const StringTable &english, bool yes, int &status)
{
    if (yes)
        return true;
    if (!Site::terminal(0)) {
        status = fail(QStringLiteral("site commission asks before it sends: confirm with --yes"), 2);
        return false;
    }
    if (confirmed(english.at(SiteTexts::Question).arg(devices).arg(interfaceName)))
        return true;
    status = 1;
    return false;
}

}

// site commission ...: the plan carried out. 0 when every paired device is verified (or was already
// right), 1 when any is not or the plan has problems, 2 usage.
int commissionSite(const QStringList &args)
{
    Site::Options o;
    if (!Site::parse(args, true, o))
        return 2;
    StringTable english;
    english.Build_English_Table();
    int status = 0;
    const SitePlan plan = Site::makePlan(o, status);
    if (status)
        return status;
    if (!plan.runnable()) {
        if (!writeOutput(o.json ? Site::json(plan, o) : Site::table(plan, o.interfaceName)))
            return OutputFailed;
        return 1;
    }
    // Counts the pairs that need sending; with none there is nothing to ask, and the run and its
    // record go ahead without a question.
    int sending = 0;
    for (const SitePair &p : plan.pairs)
        sending += p.sends() ? 1 : 0;
    if (sending > 0 && !confirm(sending, o.interfaceName, english, o.yes, status))
        return status;
    // From here on Ctrl+C ends the sending, not the program: the record is finished all the same.
    InterruptGuard guard;

    SiteRecord::Header header {QString::fromLatin1(Globals::ProgramVersion), o.interfaceName, o.workspace, o.temporary,
                               QDateTime::currentDateTime()};
    const QString base = o.record.isEmpty() ? SiteRecord::defaultBase(o.workspace, header.started)
                                            : SiteRecord::baseOf(o.record);
    SiteRecord record(base, header, english);
    // Begun before the link is created, so a record that cannot be started stops the command
    // before a device is changed.
    if (const Status s = record.begin(); !s)
        return fail(s.error());

    SiteCommissioner::Options options;
    options.parallel = o.parallel;
    options.storage = o.temporary ? Dcp::Storage::Temporary : Dcp::Storage::Permanent;
    const std::unique_ptr<EthernetLink> link = createPlatformEthernetLink();
    SiteCommissioner commissioner(*link, options);
    commissioner.setPoll([] { return interrupted != 0; });
    // Counts all pairs, including those that need no sending, because finished goes up with each
    // outcome.
    ProgressBar bar(int(plan.pairs.size()), !o.json && Site::terminal(2));
    int finished = 0;
    bool allGood = true;
    QString recordError;
    const EthernetLink::Error error = commissioner.run(o.interfaceName, plan, [&](const SiteOutcome &outcome) {
        const SiteRecordEntry e = SiteRecord::entry(plan, outcome, english);
        // The first error is kept and reported at the end; a failed entry does not stop the run.
        if (const Status s = record.add(e); !s && recordError.isEmpty())
            recordError = s.error();
        // A configuration without a device does not count as a failure; any other outcome without
        // success makes the final status 1.
        allGood = allGood && (outcome.success() || outcome.result == SiteOutcome::Result::NoDevice);
        ++finished;
        if (!o.json) {
            bar.clear();
            // Shown as it goes; a line that does not get out changes nothing of the record or the status.
            const QString line = e.configuration + "  " + (e.mac.isEmpty() ? QStringLiteral("-") : e.mac) + "  "
                + e.resultText + '\n';
            writeText(Stream::Out, line.toUtf8(), nullptr);
            bar.draw(finished);
        }
    });
    bar.clear();
    const QDateTime end = QDateTime::currentDateTime();
    // Finished before the JSON goes out, so a lost output does not cost the record. Both use the
    // same end time.
    const Status written = record.finish(end);
    if (o.json && !writeOutput(record.json(end)))
        return OutputFailed;
    const SiteRecord::Totals t = SiteRecord::totals(record.entries());
    if (!o.json) {
        const QString totals =
            english.at(SiteTexts::Totals).arg(t.verified).arg(t.alreadyRight).arg(t.failed).arg(t.noDevice).arg(t.all);
        writeText(Stream::Out, totals.toUtf8() + '\n', nullptr);
    }
    // The returned status is not used here, so that the record errors below are still reported;
    // the last line turns a link error into 1.
    if (!error.ok())
        linkFailure(error);
    if (interrupted)
        fail(QStringLiteral("stopped: nothing more was sent"), 1);
    if (!recordError.isEmpty())
        return fail(recordError);
    if (!written)
        return fail(written.error());
    fail(QStringLiteral("record: %1").arg(QDir::toNativeSeparators(record.csvPath())), 0);
    return allGood && error.ok() ? 0 : 1;
}

}
