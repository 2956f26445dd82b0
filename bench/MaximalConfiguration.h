#pragma once
// The largest configuration the dialogs can produce: 64 devices, 256 Set Access rules, 250 function rules.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace MaximalConfiguration {

inline void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

inline void write(const QDir &dir)
{
    QByteArray parGen = "<Par_Gen>";
    const char *keys[][2] = {
        {"PROFINET_IP1", "192"}, {"PROFINET_IP2", "168"}, {"PROFINET_IP3", "0"}, {"PROFINET_IP4", "5"},
        {"PROFINET_SM1", "255"}, {"PROFINET_SM2", "255"}, {"PROFINET_SM3", "255"}, {"PROFINET_SM4", "0"},
        {"PROFINET_GAT1", "192"}, {"PROFINET_GAT2", "168"}, {"PROFINET_GAT3", "0"}, {"PROFINET_GAT4", "1"},
        {"PROFINET_EN_GAT", "1"}, {"PROFINET_PORT", "34964"}, {"PROFINET_NAME_STA", "gateway-line-01"},
        {"PROFINET_NB_IN", "132"}, {"PROFINET_NB_OUT", "1449"}, {"DALI_CONSOLE_PORT", "10001"},
        {"DALI_DISABLE_SCAN", "0"}, {"DALI_ENABLE_DALI_2", "1"},
    };
    for (const auto &k : keys)
        parGen += QByteArray("<") + k[0] + ">" + k[1] + "</" + k[0] + ">";
    parGen += "</Par_Gen><!--SW_VERSION = 1.301-->";
    put(dir.filePath(QStringLiteral("ParGen.xml")), parGen);

    QByteArray dali = "<DALI_Access>";
    for (int n = 0; n < 64; ++n) {
        const QByteArray name = "DALI_ID_DEVICE_" + QByteArray::number(n);
        dali += "<" + name + ">1</" + name + ">";
        dali += "<" + name + "_MIN_MAN_VALUE>" + (n % 2 ? "1" : "0") + "</" + name + "_MIN_MAN_VALUE>";
        dali += "<" + name + "_RECALL_LEVEL>" + (n % 3 ? "Recall Old Value Level for Switch" : "None") + "</" + name
            + "_RECALL_LEVEL>";
    }
    dali += "</DALI_Access><!--SW_VERSION = 1.301-->";
    put(dir.filePath(QStringLiteral("DALI_Access.xml")), dali);

    QByteArray dali2 = "<DALI2_Access><DALI2_Functions_Rules>";
    for (int i = 1; i <= 250; ++i)
        dali2 += "<row Function=\"Set Out\" Condition=\"When Equal to Value\" Value=\"Short Press\" Channel=\"DALI Group "
            + QByteArray::number(i % 16 + 1) + "\" Val=\"" + QByteArray::number(i % 255) + "\" Next_Function=\""
            + QByteArray::number(i < 250 ? i + 1 : 0) + "\" Mnemonic=\"step " + QByteArray::number(i) + "\"/>";
    dali2 += "</DALI2_Functions_Rules><DALI2_SetAccess_Rules>";
    for (int k = 0; k < 256; ++k)
        dali2 += "<row Enable=\"Y\" DeviceSensor=\"Sensor\" Type=\"Push Button\" ChannelNumber=\"" + QByteArray::number(k % 64)
            + "\" Instance=\"" + QByteArray::number(k % 32) + "\" Command=\"140\" TimeSend=\"500\" TimeOut=\"3000\" Function=\""
            + QByteArray::number(k % 250 + 1) + " - step\" Position=\"" + QByteArray::number(k * 5) + "\" NumBytes=\"2\" Mnemonic=\"button "
            + QByteArray::number(k) + "\"/>";
    dali2 += "</DALI2_SetAccess_Rules></DALI2_Access><!--SW_VERSION = 1.301-->";
    put(dir.filePath(QStringLiteral("DALI2_Access.xml")), dali2);
}

}
