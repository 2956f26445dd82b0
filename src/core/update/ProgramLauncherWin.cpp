#include <QtGlobal>

#ifdef Q_OS_WIN

#include "core/update/ProgramLauncher.h"

#include <QDir>

#include <qt_windows.h>
#include <shellapi.h>

#include <string>

// Through the shell with the default verb, as a double click would start it: a program that asks for
// elevation gets its prompt, one with a console gets its window. The process handle is kept to wait on.
ProgramLauncher::Outcome ProgramLauncher::startAndWait(const QString &NomeSW, const QString &Parameter, bool tipo)
{
    const std::wstring file = NomeSW.toStdWString();
    const std::wstring parameters = Parameter.toStdWString();
    const std::wstring folder = QDir::toNativeSeparators(workingFolder()).toStdWString();
    SHELLEXECUTEINFOW info {};
    info.cbSize = sizeof info;
    // No system message box on failure: the caller shows its own, naming the program.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = nullptr;
    info.lpFile = file.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = tipo ? SW_HIDE : SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        setStartError(qt_error_string(int(GetLastError())));
        return Outcome::NotStarted;
    }
    // The shell may hand the file to a program that is already running: nothing of ours to wait for.
    if (!info.hProcess)
        return Outcome::Ended;

    const qint64 start = m_clock();
    Outcome outcome = Outcome::Ended;
    for (;;) {
        if (WaitForSingleObject(info.hProcess, 0) != WAIT_TIMEOUT)
            break;
        if (waitLimitReached(start)) {
            outcome = Outcome::StillRunning;
            break;
        }
        WaitForSingleObject(info.hProcess, DWORD(PollIntervalMs));
    }
    // Closing the handle leaves a program that is still running alone.
    CloseHandle(info.hProcess);
    return outcome;
}

#endif
