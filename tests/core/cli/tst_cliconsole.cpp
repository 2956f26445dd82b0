// What tessora-cli writes, with umlauts in it: UTF-8 with LF line ends to a pipe or a file, and on Windows
// the same characters to a console, which reads written bytes in its code page (437, 850). Each run is
// the real program in a child process.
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
        SetConsoleScreenBufferSize(h, COORD{400, 50});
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

    // The program's arguments for a line on the stream: the imported folder on standard output, the
    // missing configuration folder on standard error.
    QStringList argumentsFor(bool out) const
    {
        if (out)
            return {"import", m_zip, "--workspace", m_workspace};
        return {"image", m_dir.filePath(Folder + "/none"), "-o", m_dir.filePath("bank.bin")};
    }
    // What the line names, as the program shows paths.
    QString named(bool out) const
    {
        return QDir::toNativeSeparators(out ? m_workspace + "/PROJECTS/Plant" : m_dir.filePath(Folder + "/none"));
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
    }

    void init()
    {
        QDir(m_workspace + "/PROJECTS").removeRecursively();
        QVERIFY(QDir().mkpath(m_workspace));
    }

    void utf8WithLineFeedsToAPipeOrAFile_data()
    {
        QTest::addColumn<bool>("out");
        QTest::addColumn<bool>("toFile");
        QTest::newRow("standard output, pipe") << true << false;
        QTest::newRow("standard output, file") << true << true;
        QTest::newRow("standard error, pipe") << false << false;
        QTest::newRow("standard error, file") << false << true;
    }
    void utf8WithLineFeedsToAPipeOrAFile()
    {
        QFETCH(bool, out);
        QFETCH(bool, toFile);
        QProcess p;
        const QString file = m_dir.filePath("written.txt");
        if (toFile) {
            if (out)
                p.setStandardOutputFile(file);
            else
                p.setStandardErrorFile(file);
        }
        p.start(qEnvironmentVariable("TESSORA_CLI"), argumentsFor(out));
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), out ? 0 : 2);
        const QByteArray bytes = toFile ? TestSupport::readAll(file)
                                        : (out ? p.readAllStandardOutput() : p.readAllStandardError());
        QVERIFY2(bytes.contains(named(out).toUtf8()), bytes.constData());
        QVERIFY2(bytes.endsWith('\n') && !bytes.contains('\r'), bytes.constData());
        QCOMPARE(bytes.count('\n'), 1);
    }

    // The program writes to a console of this test's own; what the console shows is read back.
    void charactersToAConsole_data()
    {
        QTest::addColumn<bool>("out");
        QTest::newRow("standard output") << true;
        QTest::newRow("standard error") << false;
    }
    void charactersToAConsole()
    {
#ifndef Q_OS_WIN
        QSKIP("only a Windows console reads written bytes in a code page of its own");
#else
        QFETCH(bool, out);
        const HANDLE console = testConsole();
        if (!console)
            QSKIP(qPrintable(consoleMissing()));
        SetConsoleCursorPosition(console, COORD{0, 0});
        DWORD blanked = 0;
        FillConsoleOutputCharacterW(console, L' ', 400 * 50, COORD{0, 0}, &blanked);

        QStringList command{QDir::toNativeSeparators(qEnvironmentVariable("TESSORA_CLI"))};
        command << argumentsFor(out);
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
        QVERIFY2(rows.join('\n').contains(named(out)), qPrintable(rows.join('\n')));
        QCOMPARE(int(code), out ? 0 : 2);
#endif
    }
};

QTEST_GUILESS_MAIN(TestCliConsole)
#include "tst_cliconsole.moc"
