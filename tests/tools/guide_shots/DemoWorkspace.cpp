/*
 * Fills a workspace with two configuration folders under PROJECTS and describes three gateways for
 * a test responder. The helpers build plain values (communication settings, selected devices,
 * rules), and create() passes them to the write functions of ParGen, DaliAccess and Dali2Access,
 * stopping with a reason at the first failure it sees. The folders have to exist before the files
 * are written. devices() touches no disk, but its names and addresses are matched by hand to the
 * settings written here, so a change on one side needs a change on the other.
 */
#include "DemoWorkspace.h"

#include "core/comm/ParGen.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"

#include <QDir>
#include <QJsonObject>

namespace DemoWorkspace {

namespace {

// Hall-A's settings. create() also takes them as the base for Hall-B, so whatever is set here
// holds for both unless it is overridden there.
ParGenFields communication()
{
    ParGenFields f;
    f.ip = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("2"), QStringLiteral("50")};
    f.gateway = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("2"), QStringLiteral("1")};
    f.gatewayInUse = true;
    f.nameOfStation = QStringLiteral("hall-a-gw-1");
    f.daliEnableDali2 = true;
    return f;
}

DaliDeviceSelection lamps()
{
    DaliDeviceSelection s;
    // Addresses count from 0, so this selects devices 0 to 5. Device 2, given its level below, is
    // one of them.
    for (int address = 0; address < 6; ++address)
        s.devices[size_t(address)].Selected = true;
    s.devices[2].MinMaxValue = true;
    s.devices[2].RecallLevel = QString::fromLatin1(RecallMinMax);
    return s;
}

Dali2Rules rules()
{
    Dali2Rules r;
    SetAccessRule button;
    button.DeviceSensor = QStringLiteral("Sensor");
    button.Type = QStringLiteral("Push Button");
    button.ChannelNumber = QStringLiteral("10");
    button.Instance = QStringLiteral("0");
    button.Command = QStringLiteral("0");
    button.TimeSend = QStringLiteral("0");
    button.TimeOut = QStringLiteral("0");
    button.Function = QStringLiteral("1 - light on");
    button.Position = QStringLiteral("0");
    button.NumBytes = QStringLiteral("1");
    button.Mnemonic = QStringLiteral("entrance button");
    // A copy, so Instance, Command, the times and NumBytes carry over from the button. It has to
    // be taken after those are filled in; only the fields that differ are set again.
    SetAccessRule presence = button;
    presence.Type = QStringLiteral("Occupancy Sensor");
    presence.ChannelNumber = QStringLiteral("11");
    presence.Function = QStringLiteral("3 - corridor");
    presence.Position = QStringLiteral("1");
    presence.Mnemonic = QStringLiteral("corridor presence");
    r.setAccess = {button, presence};

    // Fills FunctionRule by position, so the parameters must keep the order of that struct's
    // members.
    auto step = [](const char *function, const char *condition, const char *value, const char *channel,
                   const char *val, const char *next, const char *mnemonic) {
        return FunctionRule{QString::fromLatin1(function), QString::fromLatin1(condition), QString::fromLatin1(value),
                            QString::fromLatin1(channel), QString::fromLatin1(val), QString::fromLatin1(next),
                            QString::fromLatin1(mnemonic)};
    };
    // The Function texts above refer to these rows by position from 1 and by mnemonic: "1 - light
    // on" is the first row and "3 - corridor" the third. Moving a row means changing those texts
    // too.
    r.functions = {
        step("Toggle", "When Equal to Value", "Short Press", "DALI Group 1", "254", "2", "light on"),
        step("Dim Up", "When Equal to Value", "Long Press Repeat", "DALI Group 1", "10", "0", "brighter"),
        step("Set Out", "AND Logic with Value", "Movement", "DALI Channel 4", "200", "0", "corridor"),
    };
    return r;
}

}

bool create(const QString &workspace, QString &why)
{
    const QDir projects(QDir(workspace).filePath(QStringLiteral("PROJECTS")));
    const QString folder = projects.filePath(QLatin1String(ConfigurationName));
    // mkpath creates the parents as well, so asking for the bin folders also makes the two
    // configuration folders that the files go into. It succeeds on a folder that already exists.
    for (const QString &made : {folder + QStringLiteral("/bin"), projects.filePath(QStringLiteral("Hall-B/bin"))})
        if (!QDir().mkpath(made)) {
            why = QStringLiteral("cannot create %1").arg(made);
            return false;
        }
    const QDir config(folder);
    // The braced list is built in full before the loop starts, so all three files are attempted,
    // in this order, even when the first one fails. The reason reported is that of the first
    // failure.
    for (const Status &written : {ParGen::write(config.filePath(QLatin1String(ParGen::FileName)), communication()),
                                  DaliAccess::write(config.filePath(QLatin1String(DaliAccess::FileName)), lamps()),
                                  Dali2Access::write(config.filePath(QLatin1String(Dali2Access::FileName)), rules())})
        if (!written.ok()) {
            why = written.error();
            return false;
        }
    // The second hall's gateway answers under its name with an older address: the site plan sends it the
    // configuration's address.
    ParGenFields hallB = communication();
    hallB.ip[3] = QStringLiteral("52");
    hallB.nameOfStation = QStringLiteral("hall-b-gw-1");
    const Status second = ParGen::write(projects.filePath(QStringLiteral("Hall-B/") + QLatin1String(ParGen::FileName)), hallB);
    if (!second.ok()) {
        why = second.error();
        return false;
    }
    return true;
}

QJsonArray devices()
{
    const auto gateway = [](const char *mac, const char *name, const char *ip, const char *mask, const char *gw) {
        return QJsonObject{{"mac", mac}, {"name", name}, {"type", "GX30517"}, {"ip", ip}, {"mask", mask},
                           {"gateway", gw}, {"vendor", 0x01A7}, {"device", 0x0171}, {"role", 1}};
    };
    return QJsonArray{
        gateway("00:1b:1e:30:51:00", "", "0.0.0.0", "0.0.0.0", "0.0.0.0"),
        gateway("00:1b:1e:30:51:01", "hall-a-gw-1", "192.168.2.50", "255.255.255.0", "192.168.2.1"),
        gateway("00:1b:1e:30:51:02", "hall-b-gw-1", "192.168.2.51", "255.255.255.0", "192.168.2.1"),
    };
}

}
