// libFuzzer harness over what an archive brings in from outside: the archive itself, read, checked and
// imported into a workspace of its own, and the names and values the review shows. The first input byte
// chooses the target; the rest is the content:
//   0 a configuration archive, imported (and its manifest read) and the folder it made removed again,
//   1 a name as UTF-8 through the name rules, and a value through the escapes of check and diff: a name
//     the rules take always stays inside, and an escaped line never holds a line end or half a pair.
// Build and run as fuzz_readers (see there), with the seeds of fuzz/archive-seeds (an export, the same
// with a stub before it, names with the marks and ports the name rule missed, a value with half a pair):
//   mkdir -p corpus-archive && cp fuzz/archive-seeds/* corpus-archive/
//   build-fuzz/fuzz/fuzz_archive -timeout=10 -max_total_time=600 -max_len=70000 corpus-archive
#include "core/archive/ArchiveEntries.h"
#include "core/archive/ConfigArchive.h"
#include "core/files/FolderNames.h"
#include "core/review/ReviewText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

QTemporaryDir *workDir = nullptr;

void checkArchive(const QByteArray &content)
{
    const QString zip = QDir(workDir->path()).filePath(QStringLiteral("in.zip"));
    QFile f(zip);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        std::abort();
    f.close();
    const QString projects = QDir(workDir->path()).filePath(QStringLiteral("PROJECTS"));
    QDir().mkpath(projects);
    (void)ConfigArchive::readManifest(zip);
    const ConfigArchive::ImportResult r = ConfigArchive::importConfiguration(zip, projects, QStringLiteral("Imported"));
    // Whatever the archive says, nothing lands outside PROJECTS, and a failure leaves nothing there.
    const QStringList left = QDir(projects).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (r.ok() != (left == QStringList{QStringLiteral("Imported")}) || QDir(workDir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size() != 2)
        std::abort();
    QDir(QDir(projects).filePath(QStringLiteral("Imported"))).removeRecursively();
}

void checkNames(const QByteArray &content)
{
    const QString text = QString::fromUtf8(content);
    if (FolderNames::isFitName(text) && !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('\\'))
        && !FolderNames::staysInside(text))
        std::abort();
    bool folder = false;
    if (const std::optional<QString> relative = ConfigArchive::ArchiveEntries::relativePath(QStringLiteral("configuration/") + text, &folder))
        if (!FolderNames::staysInside(*relative))
            std::abort();
    QString raw;
    for (qsizetype i = 0; i + 1 < content.size(); i += 2)
        raw += QChar(char16_t(uchar(content.at(i)) | (uchar(content.at(i + 1)) << 8)));
    for (const QString &line : {ReviewText::escapedControls(raw), ReviewText::escapedValue(raw)})
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')) || !line.isValidUtf16())
            std::abort();
}

}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    workDir = new QTemporaryDir;
    std::atexit([] { delete workDir; });
    return workDir->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray content(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0)
        checkArchive(content);
    else
        checkNames(content);
    return 0;
}
