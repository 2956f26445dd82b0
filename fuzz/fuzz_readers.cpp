// libFuzzer harness over the configuration readers and the image builder.
// The first input byte chooses the target; the rest is the file content:
//   0 ParGen.xml, 1 DALI_Access.xml, 2 DALI2_Access.xml (each alone, every reader variant),
//   3 all three at once, split at the first two 0x01 bytes, then built into an image.
// Every input ends with a build whose image is checked for its fixed properties.
// Build and run:
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTESSORA_FUZZ=ON
//   cmake --build build-fuzz --target fuzz_readers
//   mkdir -p corpus && cp fuzz/seeds/* corpus/
//   build-fuzz/fuzz/fuzz_readers -dict=fuzz/readers.dict -max_total_time=600 -max_len=20000 corpus
#include "core/comm/OutputBytes.h"
#include "core/comm/ParGen.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"
#include "core/image/ImageBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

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

}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    workDir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tessora-fuzz-XXXXXX"));
    if (!workDir->isValid())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int target = data[0] % 4;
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
    default: {
        const qsizetype a = content.indexOf('\x01');
        const qsizetype b = a < 0 ? -1 : content.indexOf('\x01', a + 1);
        put("ParGen.xml", a < 0 ? content : content.left(a));
        if (a >= 0)
            put("DALI_Access.xml", b < 0 ? content.mid(a + 1) : content.mid(a + 1, b - a - 1));
        if (b >= 0)
            put("DALI2_Access.xml", content.mid(b + 1));
        break;
    }
    }
    checkBuild();
    return 0;
}
