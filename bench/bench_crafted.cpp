// Memory and time of `tessora-cli check` and `diff` on crafted files at the size limit: a DALI_Access.xml
// of nothing but `<a/>` from 1 to 16 MB, three such files of 16 MB, and 16 MB files of other shapes
// (attributes, texts, all names different, one long text). Each run is a child process; its peak
// resident memory (the kernel's maximum RSS) is given above that of the same command on an empty
// configuration, the process's own start.
//   target: at most 4 times the input files' size above the start; time linear in the input.
// Usage: bench_crafted [TESSORA_CLI]   (default: $TESSORA_CLI, else ../src/tessora-cli beside this program)
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

#ifdef Q_OS_UNIX
#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern char **environ;

namespace {

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0; // maximum resident set, in MiB
};

// One run of the program, its output thrown away; ok when it ended with one of the exit codes.
Run runOnce(const QString &program, const QStringList &args, std::initializer_list<int> exits)
{
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString &a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    Run r;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return r;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return r;
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    r.seconds = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    r.peakMb = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    r.ok = WIFEXITED(status) && std::find(exits.begin(), exits.end(), WEXITSTATUS(status)) != exits.end();
    return r;
}

// A file of the given size: root, then as many units as fit, then the end tag.
void write(const QString &path, const QByteArray &root, qint64 size, const std::function<QByteArray(qint64)> &unit)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QByteArray head = "<" + root + ">";
    const QByteArray tail = "</" + root + ">";
    QByteArray body;
    body.reserve(qsizetype(size));
    body += head;
    for (qint64 i = 0;; ++i) {
        const QByteArray u = unit(i);
        if (body.size() + u.size() + tail.size() > size)
            break;
        body += u;
    }
    body += tail;
    f.write(body);
}

// A ParGen.xml of the given size whose name of station is the unit over and over.
void writeValue(const QString &path, qint64 size, const QByteArray &unit)
{
    const QByteArray head = "<Par_Gen><PROFINET_NAME_STA>";
    const QByteArray tail = "</PROFINET_NAME_STA></Par_Gen>";
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(head + unit.repeated((size - head.size() - tail.size()) / unit.size()) + tail);
}

QByteArray distinctName(qint64 i)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QByteArray n;
    for (qint64 k = i + 52; k > 0; k /= 52)
        n.prepend(letters[k % 52]);
    return "<" + n + "/>";
}

}
#endif

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
#ifndef Q_OS_UNIX
    out << "skipped: the peak memory of a child process is read with wait4, a Unix call\n";
    return 0;
#else
    QString cli = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("TESSORA_CLI");
    if (cli.isEmpty())
        cli = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../src/tessora-cli"));
    if (!QFileInfo(cli).isExecutable()) {
        out << "skipped: no tessora-cli at " << cli << "\n";
        return 0;
    }
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    constexpr qint64 MB = 1024 * 1024;
    const auto folder = [&](const QString &name) {
        dir.mkpath(name);
        return dir.filePath(name);
    };
    const auto empties = [](qint64) { return QByteArray("<a/>"); };

    const double start = runOnce(cli, {"check", folder("empty")}, {1}).peakMb;
    out << "tessora-cli " << cli << "\nthe process's own start (check of an empty configuration): "
        << QString::number(start, 'f', 1) << " MB\n\n";
    out << "command                       input MB   time s   s per MB   peak above start MB   x input\n";
    const auto report = [&](const QString &what, const QStringList &args, double inputMb, std::initializer_list<int> exits) {
        Run best;
        for (int i = 0; i < 3; ++i) { // the fastest of three; the peak hardly varies
            const Run r = runOnce(cli, args, exits);
            if (!r.ok) {
                out << what << ": failed\n";
                return;
            }
            if (!best.ok || r.seconds < best.seconds)
                best = r;
        }
        const double above = best.peakMb - start;
        out << what.leftJustified(30) << QString::number(inputMb, 'f', 0).rightJustified(8)
            << QString::number(best.seconds, 'f', 2).rightJustified(9)
            << QString::number(best.seconds / inputMb, 'f', 3).rightJustified(11)
            << QString::number(above, 'f', 1).rightJustified(22) << QString::number(above / inputMb, 'f', 2).rightJustified(10)
            << "\n";
        out.flush();
    };

    for (const qint64 size : {1, 2, 4, 8, 16}) {
        const QString f = folder(QStringLiteral("a%1").arg(size));
        write(f + "/DALI_Access.xml", "DALI_Access", size * MB - 1, empties);
        report(QStringLiteral("check, <a/>, one file"), {"check", f}, double(size), {1});
    }
    for (const char *name : {"three", "three-copy"}) {
        const QString f = folder(QString::fromLatin1(name));
        write(f + "/ParGen.xml", "Par_Gen", 16 * MB - 1, empties);
        write(f + "/DALI_Access.xml", "DALI_Access", 16 * MB - 1, empties);
        write(f + "/DALI2_Access.xml", "DALI2_Access", 16 * MB - 1, empties);
    }
    report(QStringLiteral("check, <a/>, three files"), {"check", dir.filePath("three")}, 48, {1});
    report(QStringLiteral("diff, <a/>, three files each"), {"diff", dir.filePath("three"), dir.filePath("three-copy")}, 96, {0});

    const struct {
        const char *title;
        std::function<QByteArray(qint64)> unit;
    } shapes[] = {
        {"check, <a b=\"x\"/>", [](qint64) { return QByteArray("<a b=\"x\"/>"); }},
        {"check, <a>b</a>", [](qint64) { return QByteArray("<a>b</a>"); }},
        {"check, every name different", distinctName},
        {"check, x<a/> (mixed text)", [](qint64) { return QByteArray("x<a/>"); }},
    };
    for (const auto &s : shapes) {
        const QString f = folder(QString::fromLatin1(s.title).remove(QRegularExpression("[^a-z]")));
        write(f + "/DALI_Access.xml", "DALI_Access", 16 * MB - 1, s.unit);
        report(QString::fromLatin1(s.title), {"check", f}, 16, {1});
    }
    const QString text = folder("longtext");
    write(text + "/DALI_Access.xml", "DALI_Access", 16 * MB - 1, [](qint64) { return QByteArray(4096, 'x'); });
    report(QStringLiteral("check, one long text"), {"check", text}, 16, {1});

    // Rows of the rule tables, and one value that diff shows as escapes: each of its characters (a
    // carriage return written as a reference, a tab) takes two in the line.
    const QString rows = folder("rows");
    write(rows + "/DALI2_Access.xml", "DALI2_Access", 16 * MB - 1, [](qint64) { return QByteArray("<row/>"); });
    report(QStringLiteral("check, <row/> in DALI2_Access"), {"check", rows}, 16, {1});
    const QString returns = folder("returns");
    const QString tabs = folder("tabs");
    writeValue(returns + "/ParGen.xml", 16 * MB - 1, "&#13;");
    writeValue(tabs + "/ParGen.xml", 16 * MB - 1, "\t");
    report(QStringLiteral("diff, one long escaped value"), {"diff", returns, tabs}, 32, {1});
    return 0;
#endif
}
