#include "core/update/UpdateJob.h"
#include "core/xml/XmlFile.h"

#include "ProductSettings.h"

#include <QDir>

namespace {

QDomElement addText(QDomDocument &doc, QDomElement &parent, const QString &name, const QString &text)
{
    QDomElement e = doc.createElement(name);
    if (!text.isEmpty())
        e.appendChild(doc.createTextNode(text));
    parent.appendChild(e);
    return e;
}

struct OperationValues {
    QString fileName;
    const char *startAddress;
    const char *bankType;
    const char *writeCss;
    const char *addressCss;
    bool goToAppAfter;
};

void addOperation(QDomDocument &doc, QDomElement &operations, const OperationValues &v, bool readBack)
{
    QDomElement op = doc.createElement(QStringLiteral("Operation"));
    addText(doc, op, QStringLiteral("Ope_Protection_Enabled"), QString());
    addText(doc, op, QStringLiteral("Ope_GoToBoot_Before"), QStringLiteral("0"));
    addText(doc, op, QStringLiteral("Ope_GoToApp_Before"), QStringLiteral("0"));
    addText(doc, op, QStringLiteral("Ope_IP_Address"), QString());
    addText(doc, op, QStringLiteral("Ope_Port"), QStringLiteral("2008"));
    addText(doc, op, QStringLiteral("Ope_Port_Sec"), QStringLiteral("2007"));
    addText(doc, op, QStringLiteral("Ope_Erase_Memory"), QStringLiteral("0"));
    addText(doc, op, QStringLiteral("Ope_FileName"), v.fileName);
    addText(doc, op, QStringLiteral("Ope_Start_Address"), QString::fromLatin1(v.startAddress));
    addText(doc, op, QStringLiteral("Ope_Memory_Type"), QStringLiteral("0"));
    addText(doc, op, QStringLiteral("Ope_Bank_Type"), QString::fromLatin1(v.bankType));
    addText(doc, op, QStringLiteral("Ope_Read_Back"), readBack ? QStringLiteral("1") : QStringLiteral("0"));
    addText(doc, op, QStringLiteral("Ope_Write_CSS"), QString::fromLatin1(v.writeCss));
    addText(doc, op, QStringLiteral("Ope_Address_CSS"), QString::fromLatin1(v.addressCss));
    addText(doc, op, QStringLiteral("Ope_Command_CSS"), QString::fromLatin1(ProductSettings::CssCommandCode));
    addText(doc, op, QStringLiteral("Ope_GoToApp_After"), v.goToAppAfter ? QStringLiteral("1") : QStringLiteral("0"));
    operations.appendChild(op);
}

QString inFolder(const QString &folder, const QString &relative)
{
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + relative);
}

}

QString UpdateJob::jobFilePath(const QString &programFolder)
{
    return inFolder(programFolder, QStringLiteral("Ethernet_Update.xml"));
}

QString UpdateJob::updateProgramName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Ethernet_Update.exe");
#else
    return QStringLiteral("Ethernet_Update");
#endif
}

QString UpdateJob::updateProgramPath(const QString &programFolder)
{
    return inFolder(programFolder, updateProgramName());
}

QString UpdateJob::firmwareImageFor(const QString &masterFolder)
{
    return inFolder(masterFolder, QStringLiteral("Sim30517.sim"));
}

QString UpdateJob::configurationImageFor(const QString &activeConfigFolder)
{
    return inFolder(activeConfigFolder, QStringLiteral("bin/bank.bin"));
}

QDomDocument UpdateJob::toDocument() const
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Ethernet_Update"));
    doc.appendChild(root);
    addText(doc, root, QStringLiteral("Version"), QStringLiteral("1000"));
    addText(doc, root, QStringLiteral("Title"), QStringLiteral("Tarvik - GS30517 Ethernet Update"));
    addText(doc, root, QStringLiteral("IP_Address_Dev"), deviceAddress);
    addText(doc, root, QStringLiteral("Application_Port"), QStringLiteral("5000"));
    addText(doc, root, QStringLiteral("Boot_Port"), QStringLiteral("2008"));
    addText(doc, root, QStringLiteral("Boot_Port_Sec"), QStringLiteral("2007"));
    addText(doc, root, QStringLiteral("Address_Protection"), QStringLiteral("0x78000"));
    QDomElement protections = addText(doc, root, QStringLiteral("Protections"), QString());
    addText(doc, protections, QStringLiteral("Protection"), QString::fromLatin1(ProductSettings::ProtectionCode));
    QDomElement operations = addText(doc, root, QStringLiteral("Operations"), QString());

    // With both images the firmware goes first, and only the last write sends the device back to
    // its application.
    if (writesFirmware())
        addOperation(doc, operations,
                     {firmwareImagePath, "0x8000", "1", "1", "0x78100", updateOption == Firmware}, readBack);
    if (writesConfiguration())
        addOperation(doc, operations, {configurationImagePath, "0x66000", "2", "0", "0x50100", true}, readBack);
    return doc;
}

Status Compile_XML_Parameter(const UpdateJob &job, const QString &programFolder)
{
    return XmlFile::save(job.toDocument(), UpdateJob::jobFilePath(programFolder));
}
