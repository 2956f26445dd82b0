// A stand-in for the update program in the launcher and update dialog suites, the same on every system.
// It records how it was started and then does what its environment asks:
//   TESSORA_CHILD_COPY      "FROM|TO": copies the file FROM to TO first (the job file it was given)
//   TESSORA_CHILD_OUT       a folder: args.txt gets the arguments joined by blanks, then pid the process id
//   TESSORA_CHILD_SLEEP_MS  how long to run before ending
// It ends with exit code 3. Plain C++ only, so that a copy of it runs from any folder.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#ifdef _WIN32
#include <process.h>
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
        for (int i = 1; i < argc; ++i)
            args += (i > 1 ? " " : "") + std::string(argv[i]);
        std::ofstream(out / "args.txt", std::ios::binary) << args << '\n';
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
