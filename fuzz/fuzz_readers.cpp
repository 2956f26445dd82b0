// libFuzzer harness over the readers of every file the program reads, the image builder and the GSDML
// composer. The first input byte chooses the target; the rest is the file content:
//   0 ParGen.xml, 1 DALI_Access.xml, 2 DALI2_Access.xml (each alone, every reader variant),
//   3 all three at once, split at the first two 0x01 bytes, then built into an image and a GSDML file,
//   4 Tessora.xml, read, written and read again, 5 a language file, applied and written as a template,
//   6 the GSDML composer, the content as the name of station.
// Every input ends with a build whose image is checked for its fixed properties.
// Build and run (-timeout reports an input that takes longer than 10 s; libFuzzer's own is 20 minutes):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTESSORA_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_readers
//   mkdir -p corpus && cp fuzz/seeds/* corpus/
//   build-fuzz/fuzz/fuzz_readers -dict=fuzz/readers.dict -timeout=10 -max_total_time=600 -max_len=20000 corpus
#include "core/comm/OutputBytes.h"
#include "core/comm/ParGen.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"
#include "core/text/LanguageFile.h"
#include "core/text/StringTable.h"
#include "core/xml/XmlTree.h"
#include "core/gsdml/GsdmlDocument.h"
#include "core/gsdml/GsdmlWriter.h"
#include "core/image/ImageBuilder.h"
#include "core/shell/Globals.h"
#include "core/shell/SettingsFile.h"
#include "core/shell/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

// Removed at exit, so that runs leave no folders behind in the temporary folder.
QTemporaryDir *workDir = nullptr;

QString path(const char *name)
{
    return QDir(workDir->path()).filePath(QString::fromLatin1(name));
}

void put(const char *name, const QByteArray &bytes)
{
    QFile f(path(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(bytes);
}

void drop(const char *name)
{
    QFile::remove(path(name));
}

// The builder's promise: a result is always a whole image, and its checksum is the byte sum.
void checkBuild()
{
    Result<ConfigurationImage> image = ImageBuilder::build(path("ParGen.xml"), path("DALI_Access.xml"),
                                                           path("DALI2_Access.xml"));
    if (!image) {
        if (image.error().isEmpty())
            std::abort();
        return;
    }
    ConfigurationImage copy = image.value();
    const QByteArray bytes = copy.serialised();
    if (bytes.size() != ConfigurationImage::Size)
        std::abort();
    quint32 sum = 0;
    for (int i = 0; i < ParameterBlock::Checksum; ++i)
        sum += quint8(bytes[ConfigurationImage::ParameterBlockOffset + i]);
    if (sum != image->parameters.u32(ParameterBlock::Checksum))
        std::abort();
    // Zero in every image: the rule records after the used ones, function record 0 ("no function"),
    // the channel table's leading word, entries 64..80 and its reserved tail.
    const auto zero = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            if (bytes[i] != 0)
                std::abort();
    };
    const quint32 used = image->parameters.u32(ParameterBlock::RuleCount);
    if (used > quint32(ConfigurationImage::RuleCount))
        std::abort();
    zero(qsizetype(used) * RuleRecord::Size, ConfigurationImage::FunctionTableOffset);
    zero(ConfigurationImage::FunctionTableOffset, ConfigurationImage::FunctionTableOffset + FunctionRecord::Size);
    zero(ConfigurationImage::ChannelTableOffset, ConfigurationImage::ChannelTableOffset + 4);
    zero(ConfigurationImage::ChannelTableOffset + 4 + 2 * 64, ConfigurationImage::Size);
}

// The composed GSDML file is well-formed XML whatever the values, and ASCII after its byte-order mark,
// so that it reads the same by the mark (UTF-8) and by its declaration (ISO-8859-1).
void checkGsdml(const GsdmlValues &values)
{
    const QByteArray text = GsdmlDocument::compose(values);
    if (!text.startsWith("\xEF\xBB\xBF"))
        std::abort();
    const QByteArray declared = text.mid(3);
    for (const char c : declared)
        if (uchar(c) >= 0x80)
            std::abort();
    if (!XmlTree::parse(declared, QStringLiteral("gsdml.xml")).ok())
        std::abort();
}

void checkGsdmlOfFolder()
{
    Globals g;
    g.activeConfigFolder = workDir->path();
    Workspace::Set_Files(g);
    if (const Result<GsdmlValues> values = Read_GSDML_Values(g))
        checkGsdml(values.value());
}

// Whatever the settings file held, what is written from it reads back to the same values.
void checkSettings()
{
    Globals g;
    g.programFolder = workDir->path();
    SettingsFile::read(g);
    const QByteArray written = SettingsFile::compose(g);
    put("Tessora.xml", written);
    Globals back;
    back.programFolder = workDir->path();
    SettingsFile::read(back);
    if (back.activeConfigName != g.activeConfigName || back.lastDeviceAddress != g.lastDeviceAddress
        || back.languageName != g.languageName || back.enableInternet != g.enableInternet
        || back.checkUpdateAtStart != g.checkUpdateAtStart || back.enterJumpsToNextField != g.enterJumpsToNextField
        || back.doubleClickAutoSize != g.doubleClickAutoSize)
        std::abort();
    if (SettingsFile::compose(back) != written)
        std::abort();
}

// A language file leaves a table of 2700 entries, and its template loads back to the same table.
void checkLanguage()
{
    StringTable table;
    table.Build_English_Table();
    if (!table.Load_Language_File(path("x.lng")) || table.size() != 2700)
        std::abort();
    const LanguageFile::Template made = LanguageFile::makeTemplate(table);
    StringTable back;
    back.Build_English_Table();
    back.applyLanguageText(LanguageFile::decode(made.text));
    for (int n = 0; n < table.size(); ++n)
        if (back.at(n) != table.at(n) && !made.unwritable.contains(n))
            std::abort();
}

}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tessora-fuzz-XXXXXX"));
    if (!dir.isValid())
        std::abort();
    workDir = &dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int target = data[0] % 7;
    const QByteArray content(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    drop("ParGen.xml");
    drop("DALI_Access.xml");
    drop("DALI2_Access.xml");

    switch (target) {
    case 0:
        put("ParGen.xml", content);
        (void)ParGen::readForDialog(path("ParGen.xml"));
        (void)ParGen::readForGsdml(path("ParGen.xml"));
        break;
    case 1:
        put("DALI_Access.xml", content);
        (void)DaliAccess::read(path("DALI_Access.xml"), DaliAccess::Reader::Dialog, DaliDeviceSelection());
        (void)Count_Output_Bytes(path("DALI_Access.xml"), path("DALI2_Access.xml"), true);
        break;
    case 2:
        put("DALI2_Access.xml", content);
        if (Result<Dali2Rules> rules = Dali2Access::readForDialog(path("DALI2_Access.xml")))
            (void)Dali2Access::serialize(rules.value());
        (void)Dali2Access::readRuleBytes(path("DALI2_Access.xml"));
        (void)Count_Output_Bytes(path("DALI_Access.xml"), path("DALI2_Access.xml"), false);
        break;
    case 4:
        put("Tessora.xml", content);
        checkSettings();
        break;
    case 5:
        put("x.lng", content);
        checkLanguage();
        break;
    case 6: {
        GsdmlValues values;
        values.nameOfStation = QString::fromUtf8(content);
        values.inputLength = content.size();
        checkGsdml(values);
        break;
    }
    default: {
        const qsizetype a = content.indexOf('\x01');
        const qsizetype b = a < 0 ? -1 : content.indexOf('\x01', a + 1);
        put("ParGen.xml", a < 0 ? content : content.left(a));
        if (a >= 0)
            put("DALI_Access.xml", b < 0 ? content.mid(a + 1) : content.mid(a + 1, b - a - 1));
        if (b >= 0)
            put("DALI2_Access.xml", content.mid(b + 1));
        checkGsdmlOfFolder();
        break;
    }
    }
    checkBuild();
    return 0;
}
