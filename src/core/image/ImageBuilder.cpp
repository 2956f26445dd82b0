#include "ImageBuilder.h"

#include "core/comm/ParGen.h"
#include "core/files/FileWriter.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"
#include "core/dali/XmlChildren.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace ImageBuilder {

namespace {

// Channel-table entries 0..63 and the bytes each selected device reserves in the send data.
quint32 fillChannels(ConfigurationImage &image, const DaliDeviceSelection &selection)
{
    quint32 sendLength = 0;
    for (int n = 0; n < DaliDeviceSelection::DeviceCount; ++n) {
        const DaliDeviceEntry &d = selection.devices[size_t(n)];
        quint16 flags = 0;
        if (d.Selected) {
            flags |= ChannelTable::Selected;
            sendLength += DeviceDataBlock::Size;
        }
        if (d.DimmingMode == QLatin1String(DimmingStartBreak))
            flags |= ChannelTable::StartBreak;
        if (d.MinMaxValue)
            flags |= ChannelTable::MinMaxValue;
        if (d.RecallLevel == QLatin1String(RecallMinMax))
            flags |= ChannelTable::RecallMinMax;
        else if (d.RecallLevel == QLatin1String(RecallOldValue))
            flags |= ChannelTable::RecallOldValue;
        image.channels.flags[size_t(n)] = flags;
    }
    return sendLength;
}

// Fills the rule records and the rule count. Returns the highest position + 1 over the rules whose
// position counts, 0 when none does.
quint32 fillRules(ConfigurationImage &image, const QList<SetAccessCodes> &rules)
{
    const int used = int(std::min<qsizetype>(rules.size(), ConfigurationImage::RuleCount));
    quint32 highest = 0;
    for (int k = 0; k < used; ++k) {
        const SetAccessCodes &c = rules.at(k);
        RuleRecord &r = image.rules[size_t(k)];
        r.kind = c.kind;
        r.typeCode = c.type;
        r.channelNumber = c.channelNumber;
        r.instance = c.instance;
        r.eventCode = c.event;
        r.timeSend = qint32(c.timeSend);
        r.timeOut = qint32(c.timeOut);
        r.position = c.position;
        r.extraFlags = c.twoBytes ? 1 : 0;
        r.command = c.command;
        r.functionNumber = qint32(c.function);
        if (c.positionCounts)
            highest = std::max<quint32>(highest, quint32(c.position) + 1);
    }
    image.parameters.setU32(ParameterBlock::RuleCount, quint32(used));
    return highest;
}

static_assert(Dali2Access::ImageFunctionRules == MaxFunctionRules, "the rows read for the image are the rows it holds");

void fillFunctions(ConfigurationImage &image, const QList<FunctionCodes> &functions)
{
    // Record 0 means "no function"; function rule i lands in record i.
    const int used = int(std::min<qsizetype>(functions.size(), MaxFunctionRules));
    for (int i = 0; i < used; ++i) {
        const FunctionCodes &c = functions.at(i);
        FunctionRecord &f = image.functions[size_t(i + 1)];
        f.functionCode = c.function;
        f.conditionCode = c.condition;
        f.value = c.value;
        f.channelCode = c.channel;
        f.brightness = c.brightness;
        f.nextFunction = c.nextFunction;
    }
}

void fillCommunication(ConfigurationImage &image, const ParGenBuildValues &v)
{
    ParameterBlock &p = image.parameters;
    for (int i = 0; i < 4; ++i) {
        p.setU8(ParameterBlock::IpAddress + i, v.ip[size_t(i)]);
        p.setU8(ParameterBlock::SubnetMask + i, v.subnetMask[size_t(i)]);
        p.setU8(ParameterBlock::Gateway + i, v.gatewayInUse ? v.gateway[size_t(i)] : quint8(255));
    }
    // One byte per UTF-16 code unit, its low 8 bits; a longer name is cut to the field.
    const qsizetype length = std::min<qsizetype>(v.nameOfStation.size(), ParameterBlock::NameOfStationSize);
    for (qsizetype i = 0; i < length; ++i)
        p.setU8(ParameterBlock::NameOfStation + int(i), quint8(v.nameOfStation.at(i).unicode() & 0xFF));
    p.setU16(ParameterBlock::DaliConsolePort, v.daliConsolePort);
    quint32 options = p.u32(ParameterBlock::OptionFlags);
    if (v.daliDisableScan)
        options |= ParameterBlock::DisableScanFlag;
    if (v.daliEnableDali2)
        options |= ParameterBlock::EnableDali2Flag;
    p.setU32(ParameterBlock::OptionFlags, options);
}

// Fills the image from what the three readers made of the files.
ConfigurationImage assemble(const DaliDeviceSelection &selection, const Dali2ImageRules &rules,
                            const ParGenBuildValues &communication)
{
    ConfigurationImage image;
    image.reset();

    quint32 sendLength = fillChannels(image, selection);
    if (const quint32 highest = fillRules(image, rules.setAccess); highest > 0)
        sendLength = highest;
    fillFunctions(image, rules.functions);

    ParameterBlock &p = image.parameters;
    p.setU16(ParameterBlock::ApplicationPort, ApplicationPort);
    p.setU32(ParameterBlock::ChannelTableAddress, ConfigurationImage::ChannelTableDeviceAddress);
    p.setU32(ParameterBlock::RuleTableAddress, ConfigurationImage::RuleTableDeviceAddress);
    p.setU32(ParameterBlock::FunctionTableAddress, ConfigurationImage::FunctionTableDeviceAddress);
    quint32 receiveLength = 0;
    if (communication.fileFound) {
        fillCommunication(image, communication);
        receiveLength = ReceiveLength;
        if (communication.daliEnableDali2)
            sendLength += 8;
    }
    p.setU32(ParameterBlock::SendLength, sendLength);
    p.setU32(ParameterBlock::ReceiveLength, receiveLength);
    p.updateChecksum();
    return image;
}

Result<ConfigurationImage> buildFolder(const QString &configFolder)
{
    // An empty path would mean the working directory, never a configuration.
    const QDir folder(configFolder);
    if (configFolder.isEmpty() || !folder.exists())
        return Result<ConfigurationImage>::failure(QStringLiteral("The configuration folder \"%1\" does not exist.")
                                                       .arg(QDir::toNativeSeparators(configFolder)));
    return build(folder.filePath(QString::fromLatin1(ParGen::FileName)),
                 folder.filePath(QString::fromLatin1(DaliAccess::FileName)),
                 folder.filePath(QString::fromLatin1(Dali2Access::FileName)));
}

}

Result<ConfigurationImage> build(const QString &parGenPath, const QString &daliAccessPath,
                                 const QString &dali2AccessPath)
{
    // Every file is read before anything is filled, so a failing one leaves no half-built image behind.
    const Result<XmlChildren::LoadedFile> daliAccess = XmlChildren::load(daliAccessPath);
    if (!daliAccess)
        return daliAccess.status();
    const Result<Dali2ImageRules> rules = Dali2Access::readForImage(dali2AccessPath);
    if (!rules)
        return rules.status();
    const Result<ParGen::RawValues> parGen = ParGen::readRaw(parGenPath);
    if (!parGen)
        return parGen.status();
    return assemble(DaliAccess::imageSelection(daliAccess.value()), rules.value(), ParGen::buildValues(parGen.value()));
}

Result<ConfigurationImage> build(const XmlChildren::LoadedFile &parGen, const XmlChildren::LoadedFile &daliAccess,
                                 const XmlChildren::LoadedFile &dali2Access)
{
    const Result<Dali2ImageRules> rules = Dali2Access::imageRules(dali2Access);
    if (!rules)
        return rules.status();
    return assemble(DaliAccess::imageSelection(daliAccess), rules.value(), ParGen::buildValues(ParGen::rawValues(parGen)));
}

Status writeImage(const QString &configFolder)
{
    // Build first: a failed build leaves not even a new empty bin folder behind.
    Result<ConfigurationImage> image = buildFolder(configFolder);
    if (!image)
        return image.status();
    const QDir folder(configFolder);
    const QString binFolder = folder.filePath(QStringLiteral("bin"));
    if (!QFileInfo(binFolder).isDir() && !folder.mkdir(QStringLiteral("bin")))
        return Status::failure(QStringLiteral("Cannot create the folder \"%1\".").arg(QDir::toNativeSeparators(binFolder)));
    // A received configuration may hold links: bin or bank.bin must not lead the image out of it.
    return FileWriter::writeInside(configFolder, QDir(binFolder).filePath(QStringLiteral("bank.bin")),
                                   image.value().serialised());
}

Status writeImage(const QString &configFolder, const QString &outputPath)
{
    const QDir folder(configFolder);
    for (const char *input : {ParGen::FileName, DaliAccess::FileName, Dali2Access::FileName}) {
        if (FileWriter::sameTarget(outputPath, folder.filePath(QString::fromLatin1(input))))
            return Status::failure(QStringLiteral("The output \"%1\" is the configuration's own %2; it is not replaced.")
                                       .arg(QDir::toNativeSeparators(outputPath), QString::fromLatin1(input)));
    }
    Result<ConfigurationImage> image = buildFolder(configFolder);
    if (!image)
        return image.status();
    return FileWriter::writeAtomically(outputPath, image.value().serialised());
}

}
