// What tessora-cli writes, with umlauts in it: UTF-8 with LF line ends to a pipe or a file, and on Windows
// the same characters to a console, which reads written bytes in its code page (437, 850). Each run is
// the real program in a child process; the cases are commands that write their text in different places
// (a report, a failure, a command's own usage, the language template).
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

const QString Folder = QStringLiteral("J\u00f6rg M\u00fcller/Tessora Test");
const QString Greeting = QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln");
// Rows of the test console: the whole language template fits, its first line included.
constexpr int ConsoleRows = 600;

#ifdef Q_OS_WIN
QString &consoleMissing()
{
    static QString why;
    return why;
}

// A console of the suite's own, made once and kept: Wine loses what a program writes after it freed a
// console it made. The suite's own output goes on to where it went; only the child is given the console.
HANDLE testConsole()
{
    static const HANDLE console = [] {
        const HANDLE savedOut = GetStdHandle(STD_OUTPUT_HANDLE);
        const HANDLE savedErr = GetStdHandle(STD_ERROR_HANDLE);
        const HANDLE savedIn = GetStdHandle(STD_INPUT_HANDLE);
        // Wine attaches a program started from a terminal to a console without a screen buffer.
        FreeConsole();
        const bool made = AllocConsole();
        const DWORD error = GetLastError();
        SetStdHandle(STD_OUTPUT_HANDLE, savedOut);
        SetStdHandle(STD_ERROR_HANDLE, savedErr);
        SetStdHandle(STD_INPUT_HANDLE, savedIn);
        if (!made) {
            consoleMissing() = "no console can be made here: " + qt_error_string(int(error));
            return HANDLE(nullptr);
        }
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);
        DWORD mode = 0;
        if (h == INVALID_HANDLE_VALUE || !GetConsoleMode(h, &mode)) {
            consoleMissing() = QStringLiteral(
                "Wine makes no usable console without an X display (scripts/test-windows.sh gives the suites one)");
            return HANDLE(nullptr);
        }
        // Wide enough that no line wraps.
        SetConsoleScreenBufferSize(h, COORD{400, SHORT(ConsoleRows)});
        return h;
    }();
    return console;
}
#endif

}

class TestCliConsole : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_zip;       // an exported configuration
    QString m_workspace; // where it is imported, with umlauts and blanks in its path

    QString m_language; // a language file that changes one text to one with umlauts

    // The cases both tests run: the arguments, the stream written to and the exit status, a text the
    // stream must hold, how many lines it has (0: not counted) and what its text begins with (empty: not
    // looked at). A file or a pipe gets the template's byte-order mark; a console shows no character for
    // it, and its first line must be there whole although the template goes out in several pieces.
    void cases(bool console)
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("out");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("holds");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("begins");
        const QString mark = console ? QString() : QStringLiteral("\uFEFF");
        const auto row = [&](const char *name, const QStringList &args, bool out, int status, const QString &holds,
                             int lines, const QString &begins) {
            if (console) {
                QTest::newRow(name) << args << out << status << holds << lines << begins;
                return;
            }
            for (const bool toFile : {false, true})
                QTest::addRow("%s, %s", name, toFile ? "file" : "pipe")
                    << args << out << status << holds << lines << begins;
        };
        row("imported folder", {"import", m_zip, "--workspace", m_workspace}, true, 0,
            QDir::toNativeSeparators(m_workspace + "/PROJECTS/Plant"), 1, QString());
        row("missing folder", {"image", m_dir.filePath(Folder + "/none"), "-o", m_dir.filePath("bank.bin")}, false, 2,
            QDir::toNativeSeparators(m_dir.filePath(Folder + "/none")), 1, QString());
        row("language template", {"lang-template", m_language}, true, 0, "STR1 = " + Greeting, 0, mark + "STR0 = ");
        row("dcp usage", {"dcp", "reset"}, false, 2, "tessora-cli dcp reset MAC [--yes] [--interface IF]", 4,
            "usage: tessora-cli dcp set-name ");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariableIsEmpty("TESSORA_CLI"));
        QVERIFY(m_dir.isValid());
        const QString config = m_dir.filePath("Plant");
        QVERIFY(QDir().mkpath(config));
        QVERIFY(TestSupport::writeFile(config + "/ParGen.xml", "<Par_Gen/>"));
        m_zip = m_dir.filePath("Plant.zip");
        QCOMPARE(TestSupport::runCli({"export", config, "-o", m_zip}).exitCode, 0);
        m_workspace = m_dir.filePath(Folder);
        m_language = m_workspace + "/Deutsch.lng";
        QVERIFY(TestSupport::writeFile(m_language, ("STR1 = " + Greeting + "\n").toUtf8()));
    }

    void init()
    {
        QDir(m_workspace + "/PROJECTS").removeRecursively();
        QVERIFY(QDir().mkpath(m_workspace));
    }

    void utf8WithLineFeedsToAPipeOrAFile_data()
    {
        cases(false);
    }
    void utf8WithLineFeedsToAPipeOrAFile()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, out);
        QFETCH(int, status);
        QFETCH(QString, holds);
        QFETCH(int, lines);
        QFETCH(QString, begins);
        const bool toFile = QByteArray(QTest::currentDataTag()).endsWith("file");
        QProcess p;
        const QString file = m_dir.filePath("written.txt");
        if (toFile) {
            if (out)
                p.setStandardOutputFile(file);
            else
                p.setStandardErrorFile(file);
        }
        p.start(qEnvironmentVariable("TESSORA_CLI"), args);
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), status);
        const QByteArray bytes = toFile ? TestSupport::readAll(file)
                                        : (out ? p.readAllStandardOutput() : p.readAllStandardError());
        QVERIFY2(bytes.contains(holds.toUtf8()), bytes.constData());
        QVERIFY2(bytes.endsWith('\n') && !bytes.contains('\r'), bytes.constData());
        if (lines)
            QCOMPARE(bytes.count('\n'), lines);
        QVERIFY2(bytes.startsWith(begins.toUtf8()), bytes.left(40).constData());
    }

    // The program writes to a console of this test's own; what the console shows is read back.
    void charactersToAConsole_data()
    {
        cases(true);
    }
    void charactersToAConsole()
    {
#ifndef Q_OS_WIN
        QSKIP("only a Windows console reads written bytes in a code page of its own");
#else
        QFETCH(QStringList, args);
        QFETCH(bool, out);
        QFETCH(int, status);
        QFETCH(QString, holds);
        QFETCH(int, lines);
        QFETCH(QString, begins);
        const HANDLE console = testConsole();
        if (!console)
            QSKIP(qPrintable(consoleMissing()));
        SetConsoleCursorPosition(console, COORD{0, 0});
        DWORD blanked = 0;
        FillConsoleOutputCharacterW(console, L' ', 400 * ConsoleRows, COORD{0, 0}, &blanked);

        QStringList command{QDir::toNativeSeparators(qEnvironmentVariable("TESSORA_CLI"))};
        command << args;
        QString line;
        for (const QString &a : command)
            line += (line.isEmpty() ? "\"" : " \"") + a + "\"";
        std::wstring commandLine = line.toStdWString();
        STARTUPINFOW start{};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = nullptr;
        start.hStdOutput = out ? console : nullptr;
        start.hStdError = out ? nullptr : console;
        PROCESS_INFORMATION process{};
        QVERIFY(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process));
        QCOMPARE(WaitForSingleObject(process.hProcess, 60000), DWORD(WAIT_OBJECT_0));
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);

        CONSOLE_SCREEN_BUFFER_INFO info{};
        QVERIFY(GetConsoleScreenBufferInfo(console, &info));
        const DWORD cells = DWORD(info.dwSize.X) * DWORD(info.dwCursorPosition.Y + 1);
        std::wstring shown(cells, L' ');
        DWORD read = 0;
        QVERIFY(ReadConsoleOutputCharacterW(console, shown.data(), cells, COORD{0, 0}, &read));
        QStringList rows;
        for (DWORD at = 0; at + DWORD(info.dwSize.X) <= read; at += DWORD(info.dwSize.X)) {
            QString row = QString::fromStdWString(shown.substr(at, info.dwSize.X));
            while (row.endsWith(u' '))
                row.chop(1);
            rows << row;
        }
        // The row after the last line is where the cursor stands, empty.
        QVERIFY(!rows.isEmpty() && rows.last().isEmpty());
        rows.removeLast();
        const QString screen = rows.join('\n');
        QVERIFY2(screen.contains(holds), qPrintable(screen.right(2000)));
        if (lines)
            QCOMPARE(rows.size(), lines);
        QVERIFY2(screen.startsWith(begins), qPrintable(screen.left(40)));
        QCOMPARE(int(code), status);
#endif
    }
};

QTEST_GUILESS_MAIN(TestCliConsole)
#include "tst_cliconsole.moc"
