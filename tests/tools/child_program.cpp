// A stand-in for the update program in the launcher and update dialog suites, the same on every system.
// It records how it was started and then does what its environment asks:
//   TESSORA_CHILD_COPY      "FROM|TO": copies the file FROM to TO first (the job file it was given)
//   TESSORA_CHILD_OUT       a folder: args.txt gets the arguments joined by blanks, argv.txt each argument
//                           on a line of its own, cwd.txt the working folder (all UTF-8), then pid the
//                           process id
//   TESSORA_CHILD_SLEEP_MS  how long to run before ending
// It ends with exit code 3. Plain C++ only, so that a copy of it runs from any folder.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <vector>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#include <shellapi.h>
#define CHILD_PID _getpid()
#else
#include <unistd.h>
#define CHILD_PID getpid()
#endif

namespace {

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The arguments in UTF-8: on Windows as the command line holds them (argv is in the ANSI code page).
std::vector<std::string> arguments(int argc, char *argv[])
{
    std::vector<std::string> list;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(size_t(size > 0 ? size - 1 : 0), '\0');
        if (size > 1)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
        list.push_back(text);
    }
    LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i)
        list.emplace_back(argv[i]);
#endif
    return list;
}

}

int main(int argc, char *argv[])
{
    const std::string copy = environment("TESSORA_CHILD_COPY");
    const std::size_t bar = copy.find('|');
    if (bar != std::string::npos) {
        std::error_code ignored;
        std::filesystem::copy_file(copy.substr(0, bar), copy.substr(bar + 1),
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }

    const std::filesystem::path out = environment("TESSORA_CHILD_OUT");
    if (!out.empty()) {
        std::string args;
        std::string lines;
        for (const std::string &argument : arguments(argc, argv)) {
            args += (args.empty() ? "" : " ") + argument;
            lines += argument + '\n';
        }
        std::ofstream(out / "args.txt", std::ios::binary) << args << '\n';
        std::ofstream(out / "argv.txt", std::ios::binary) << lines;
        const std::u8string cwd = std::filesystem::current_path().u8string();
        std::ofstream(out / "cwd.txt", std::ios::binary) << std::string(cwd.begin(), cwd.end()) << '\n';
        // Last, so that a reader who sees the pid finds the arguments too.
        std::ofstream(out / "pid.tmp", std::ios::binary) << CHILD_PID << '\n';
        std::error_code ignored;
        std::filesystem::rename(out / "pid.tmp", out / "pid", ignored);
    }

    const std::string sleep = environment("TESSORA_CHILD_SLEEP_MS");
    if (!sleep.empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(sleep.c_str())));
    return 3;
}
