#include "GsdmlDocument.h"

#include "ProductSettings.h"

namespace GsdmlDocument {

namespace {

// Collects the lines of the document, each indented by one tab per level and ended by CR LF.
class Lines {
public:
    QByteArray out;

    void line(const QByteArray &text)
    {
        out.append(m_depth, '\t');
        out.append(text);
        out.append("\r\n");
    }
    void open(const QByteArray &startTag)
    {
        line(startTag);
        ++m_depth;
    }
    void close(const QByteArray &endTag)
    {
        --m_depth;
        line(endTag);
    }

private:
    int m_depth = 0;
};

struct TextRow {
    const char *id;
    const char *value;
};

// ExternalTextList/PrimaryLanguage, in file order. Some identifiers are referenced by no element; they
// belong to the file all the same.
constexpr TextRow Texts[] = {
    {"IDT_INFO_Device", "Tarvik Gateways"},
    {"IDT_NAME_DAP1", "DALISlave"},
    {"IDT_INFO_DAP1", "DALI Adapter"},
    {"IDT_SUBSLOT_1", "Subslot 1"},
    {"IDT_SUBSLOT_Interface", "Interface"},
    {"IDT_SUBSLOT_Port1", "Port 1"},
    {"IDT_SUBSLOT_Port2", "Port 2"},
    {"IDT_RECORD_NAME_Head", "Parameters of head module"},
    {"IDT_REF_Power", "Percent power"},
    {"IDT_NAME_VS1", "Submodule V1"},
    {"IDT_INFO_VS1", "Description of submodule V1"},
    {"IDT_NAME_IS", "I"},
    {"IDT_NAME_PS1", "P1"},
    {"IDT_NAME_PS2", "P2"},
    {"IDT_NAME_M1", "Module"},
    {"IDT_INFO_M1", "device DALISlave"},
    {"IDT_NAME_FAP", "FAP for DALISlave"},
    {"IDT_INFO_FAP", "Description of FAP for DALISlave"},
    {"IDT_RECORD_NAME_SlotCluster", "Parameters of the FAP"},
    {"IDT_REF_SlotClusterBegin", "Beginning of slot cluster"},
    {"IDT_NAME_M_PB1", "DALISlave "},
    {"IDT_INFO_M_PB1", "Description of DALISlave"},
    {"IDT_NAME_S_PB1", "Module of a DALISlave"},
    {"IDT_INFO_S_PB1", "Description of module of a DALISlave"},
    {"IDT_PB_Input", "Digital input DALISlave"},
    {"IDT_PB_InputBit0", "Digital input bit DALISlave"},
    {"IDT_NAME_S1", "Submodule 1"},
    {"IDT_INFO_S1", "Description of submodule 1"},
    {"IDT_Input_1", "Input byte"},
    {"IDT_Output_1", "Output word"},
    {"IDT_CATEGORY_DI", "Digital Input"},
    {"IDT_INFO_DI", "Description of digital input"},
    {"IDT_CATEGORY_DO", "Digital output"},
    {"IDT_INFO_DO", "Description of digital output"},
    {"IDT_NAME_M1_IDT_REF_channel", "Canale x"},
    {"IDT_REF_reaction_to_cpu_stop", "Reaction to CPU STOP"},
    {"IDT_NAME_M1_Base_Parameters", "Base Parameters"},
    {"IDT_ASSIGN_do_set_substitude_values", "Output substitute value"},
    {"IDT_ASSIGN_do_values_will_hold", "Keep last value"},
    {"IDT_ASSIGN_do_continue_counting", "Continue operation"},
};

constexpr const char *ProfileNamespace = "http://www.profibus.com/GSDML/2003/11/DeviceProfile";

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

void profileHeader(Lines &w)
{
    w.open("<ProfileHeader>");
    w.line("<ProfileIdentification>PROFINET Device Profile</ProfileIdentification>");
    w.line("<ProfileRevision>1.00</ProfileRevision>");
    w.line("<ProfileName>Device Profile for PROFINET Devices</ProfileName>");
    w.line("<ProfileSource>PROFIBUS Nutzerorganisation e. V. (PNO)</ProfileSource>");
    w.line("<ProfileClassID>Device</ProfileClassID>");
    w.open("<ISO15745Reference>");
    w.line("<ISO15745Part>4</ISO15745Part>");
    w.line("<ISO15745Edition>1</ISO15745Edition>");
    w.line("<ProfileTechnology>GSDML</ProfileTechnology>");
    w.close("</ISO15745Reference>");
    w.close("</ProfileHeader>");
}

void deviceAccessPoint(Lines &w, const QByteArray &name)
{
    w.open("<DeviceAccessPointList>");
    w.open(R"(<DeviceAccessPointItem PNIO_Version="V2.3" RequiredSchemaVersion="V2.25" ID="IDD_1")"
           R"( PhysicalSlots="0..4" ModuleIdentNumber="0x00000001" MinDeviceInterval="64")"
           R"( ImplementationType=")" + name + R"(" DNS_CompatibleName=")" + name + R"(")"
           R"( FixedInSlots="0" ObjectUUID_LocalIndex="1" MultipleWriteSupported="true")"
           R"( MaxSupportedRecordSize="8192" ParameterizationSpeedupSupported="true" PowerOnToCommReady="350")"
           R"( DeviceAccessSupported="true" SharedDeviceSupported="true" CheckDeviceID_Allowed="false")"
           R"( NameOfStationNotTransferable="true">)");

    w.open("<ModuleInfo>");
    w.line(R"(<Name TextId="IDT_NAME_DAP1"/>)");
    w.line(R"(<InfoText TextId="IDT_INFO_DAP1"/>)");
    w.line(R"(<VendorName Value="Tarvik"/>)");
    w.line(R"(<OrderNumber Value="GX30517-A1"/>)");
    w.close("</ModuleInfo>");

    w.open("<SubslotList>");
    w.line(R"(<SubslotItem SubslotNumber="0" TextId="IDT_SUBSLOT_1"/>)");
    w.line(R"(<SubslotItem SubslotNumber="32768" TextId="IDT_SUBSLOT_Interface"/>)");
    w.line(R"(<SubslotItem SubslotNumber="32769" TextId="IDT_SUBSLOT_Port1"/>)");
    w.line(R"(<SubslotItem SubslotNumber="32770" TextId="IDT_SUBSLOT_Port2"/>)");
    w.close("</SubslotList>");

    w.line(R"(<IOConfigData MaxInputLength=")" + QByteArray::number(MaxInputLength)
           + R"(" MaxOutputLength="1440" MaxDataLength="2880"/>)");

    w.open("<UseableModules>");
    w.line(R"(<ModuleItemRef ModuleItemTarget="IDM_1" FixedInSlots="1"/>)");
    w.close("</UseableModules>");

    w.open("<VirtualSubmoduleList>");
    w.open(R"(<VirtualSubmoduleItem ID="IDS_V1" SubmoduleIdentNumber="0x00000000">)");
    w.line(R"(<IOData IOPS_Length="1" IOCS_Length="1"/>)");
    w.open("<ModuleInfo>");
    w.line(R"(<Name TextId="IDT_NAME_VS1"/>)");
    w.line(R"(<InfoText TextId="IDT_INFO_VS1"/>)");
    w.close("</ModuleInfo>");
    w.close("</VirtualSubmoduleItem>");
    w.close("</VirtualSubmoduleList>");

    w.open("<SystemDefinedSubmoduleList>");
    w.open(R"(<InterfaceSubmoduleItem ID="IDS_I" SubmoduleIdentNumber="0x00000001" SubslotNumber="32768")"
           R"( TextId="IDT_NAME_IS" SupportedRT_Classes="RT_CLASS_1" SupportedProtocols="SNMP;LLDP")"
           R"( SupportedMibs="MIB2">)");
    w.open("<ApplicationRelations>");
    w.line(R"(<TimingProperties SendClock="32" ReductionRatio="1 2 4 8 16 32 64 128 256 512"/>)");
    w.close("</ApplicationRelations>");
    w.close("</InterfaceSubmoduleItem>");
    w.line(R"(<PortSubmoduleItem ID="IDS_P1" SubmoduleIdentNumber="0x00000002" SubslotNumber="32769")"
           R"( TextId="IDT_NAME_PS1" MaxPortRxDelay="350" MaxPortTxDelay="160"/>)");
    w.line(R"(<PortSubmoduleItem ID="IDS_P2" SubmoduleIdentNumber="0x00000002" SubslotNumber="32770")"
           R"( TextId="IDT_NAME_PS2" MaxPortRxDelay="350" MaxPortTxDelay="160"/>)");
    w.close("</SystemDefinedSubmoduleList>");

    w.line("<!-- The gateway integrates no further fieldbus: no fieldbus integration slots -->");
    w.line(R"(<!-- <FieldbusIntegrationSlots MaxSupported="127" Range="100..9999"/> -->)");
    w.close("</DeviceAccessPointItem>");
    w.close("</DeviceAccessPointList>");
}

void moduleList(Lines &w, const GsdmlValues &values)
{
    w.open("<ModuleList>");
    w.line("<!-- One module: the DALI process data, in and out -->");
    w.open(R"(<ModuleItem ID="IDM_1" ModuleIdentNumber="0x00000001">)");
    w.open("<ModuleInfo>");
    w.line(R"(<Name TextId="IDT_NAME_M1"/>)");
    w.line(R"(<InfoText TextId="IDT_INFO_M1"/>)");
    w.line(R"(<OrderNumber Value="12345-0040-M"/>)");
    w.close("</ModuleInfo>");

    w.open("<VirtualSubmoduleList>");
    w.open(R"(<VirtualSubmoduleItem ID="IDM_1" SubmoduleIdentNumber="0x00000001">)");
    w.open(R"(<IOData IOPS_Length="1" IOCS_Length="1">)");
    w.line(R"(<Input><DataItem DataType="OctetString" Length=")" + QByteArray::number(values.inputLength)
           + R"(" TextId="IDT_Input_1"/></Input>)");
    w.line(R"(<Output><DataItem DataType="OctetString" Length=")" + QByteArray::number(values.outputLength)
           + R"(" TextId="IDT_Output_1"/></Output>)");
    w.close("</IOData>");

    w.open("<RecordDataList>");
    w.open(R"(<ParameterRecordDataItem Index="128" Length="2">)");
    w.line(R"(<Name TextId="IDT_NAME_M1_IDT_REF_channel"/>)");
    w.line(R"(<Const ByteOffset="0" Data="0x00,0x00"/>)");
    w.line(R"(<Ref TextId="IDT_REF_reaction_to_cpu_stop" Visible="true" DataType="BitArea" ByteOffset="0")"
           R"( BitOffset="0" BitLength="2" DefaultValue="2" AllowedValues="0..2")"
           R"( ValueItemTarget="IDV_reaction_to_cpu_stop" ID="IDT_REF_reaction_to_cpu_stop"/>)");
    w.open("<MenuList>");
    w.open(R"(<MenuItem ID="IDT_NAME_M1_IDT_REF_channel">)");
    w.line(R"(<Name TextId="IDT_NAME_M1_IDT_REF_channel"/>)");
    w.line(R"(<MenuRef MenuTarget="IDT_NAME_M1_Base_Parameters"/>)");
    w.close("</MenuItem>");
    w.open(R"(<MenuItem ID="IDT_NAME_M1_Base_Parameters">)");
    w.line(R"(<Name TextId="IDT_NAME_M1_Base_Parameters"/>)");
    w.line(R"(<ParameterRef ParameterTarget="IDT_REF_reaction_to_cpu_stop"/>)");
    w.close("</MenuItem>");
    w.close("</MenuList>");
    w.close("</ParameterRecordDataItem>");
    w.close("</RecordDataList>");

    w.open("<ModuleInfo>");
    w.line(R"(<Name TextId="IDT_NAME_M1"/>)");
    w.line(R"(<InfoText TextId="IDT_INFO_M1"/>)");
    w.close("</ModuleInfo>");
    w.close("</VirtualSubmoduleItem>");
    w.close("</VirtualSubmoduleList>");
    w.close("</ModuleItem>");
    w.close("</ModuleList>");
}

void valueAndCategoryLists(Lines &w)
{
    w.open("<ValueList>");
    w.open(R"(<ValueItem ID="IDV_reaction_to_cpu_stop">)");
    w.open("<Assignments>");
    w.line(R"(<Assign TextId="IDT_ASSIGN_do_set_substitude_values" Content="0"/>)");
    w.line(R"(<Assign TextId="IDT_ASSIGN_do_values_will_hold" Content="1"/>)");
    w.line(R"(<Assign TextId="IDT_ASSIGN_do_continue_counting" Content="2"/>)");
    w.close("</Assignments>");
    w.close("</ValueItem>");
    w.close("</ValueList>");

    w.open("<CategoryList>");
    w.open(R"(<CategoryItem ID="IDC_DI" TextId="IDT_CATEGORY_DI">)");
    w.line(R"(<InfoText TextId="IDT_INFO_DI"/>)");
    w.close("</CategoryItem>");
    w.open(R"(<CategoryItem ID="IDC_DO" TextId="IDT_CATEGORY_DO">)");
    w.line(R"(<InfoText TextId="IDT_INFO_DO"/>)");
    w.close("</CategoryItem>");
    w.close("</CategoryList>");
}

void externalTexts(Lines &w)
{
    w.open("<ExternalTextList>");
    w.open("<PrimaryLanguage>");
    for (const TextRow &row : Texts)
        w.line(QByteArray(R"(<Text TextId=")") + row.id + R"(" Value=")" + row.value + R"("/>)");
    w.close("</PrimaryLanguage>");
    w.close("</ExternalTextList>");
}

}

QByteArray escapeAttribute(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        else if (QChar::isSurrogate(c))
            c = 0xFFFD;
        if (!isXmlChar(c))
            c = 0xFFFD;
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '"': out.append("&quot;"); break;
        case '\'': out.append("&apos;"); break;
        default:
            // Tab, LF and CR as references too: a literal one would read back as a blank.
            if (c >= 0x20 && c < 0x7F)
                out.append(char(c));
            else
                out.append("&#").append(QByteArray::number(quint32(c))).append(';');
        }
    }
    return out;
}

QByteArray compose(const GsdmlValues &values)
{
    Lines w;
    w.out.reserve(12 * 1024);
    w.out.append("\xEF\xBB\xBF");
    w.line(R"(<?xml version="1.0" encoding="iso-8859-1"?>)");
    w.line("<!-- GSDML device description of the GX30517 gateway, DALI / PROFINET -->");
    w.open(QByteArray(R"(<ISO15745Profile xmlns=")") + ProfileNamespace
           + R"(" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation=")" + ProfileNamespace
           + R"( ..\xsd\GSDML-DeviceProfile-v2.31.xsd">)");
    profileHeader(w);

    w.open("<ProfileBody>");
    w.open(QByteArray(R"(<DeviceIdentity VendorID=")") + ProductSettings::VendorId + R"(" DeviceID=")" + DeviceId + R"(">)");
    w.line(R"(<InfoText TextId="IDT_INFO_Device"/>)");
    w.line(R"(<VendorName Value="Tarvik"/>)");
    w.close("</DeviceIdentity>");
    w.open("<DeviceFunction>");
    w.line(R"(<Family MainFamily="Gateway" ProductFamily="GX30517"/>)");
    w.close("</DeviceFunction>");

    w.open("<ApplicationProcess>");
    deviceAccessPoint(w, escapeAttribute(values.nameOfStation));
    moduleList(w, values);
    valueAndCategoryLists(w);
    externalTexts(w);
    w.close("</ApplicationProcess>");
    w.close("</ProfileBody>");
    w.close("</ISO15745Profile>");
    return w.out;
}

}
