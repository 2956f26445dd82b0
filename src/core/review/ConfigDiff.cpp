#include "ConfigDiff.h"
#include "ReviewText.h"

#include "core/comm/ParGen.h"
#include "core/text/StringTable.h"
#include "core/text/TextRules.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/DaliAccess.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace ConfigDiff {

namespace {

using Key = ParGen::Key;

QString yesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

struct Side {
    QDir dir;
    bool exists(const char *file) const { return QFileInfo::exists(dir.filePath(QString::fromLatin1(file))); }
    QString path(const char *file) const { return dir.filePath(QString::fromLatin1(file)); }
};

class Collector {
public:
    QList<Difference> out;
    void add(const char *file, const QString &name, const QString &a, const QString &b)
    {
        if (a != b)
            out.append({QString::fromLatin1(file), name, a, b});
    }
    void presence(const char *file, const Side &a, const Side &b)
    {
        const auto word = [](bool present) { return present ? QStringLiteral("present") : QStringLiteral("missing"); };
        add(file, QStringLiteral("file"), word(a.exists(file)), word(b.exists(file)));
    }
};

// The text the window shows for a key: the stored text, or the window's default when there is none.
// Check boxes show Y or N; a stored text other than "1" or "0" is shown as it stands, since the
// readers do not agree on what it means.
QString parGenValue(const ParGen::RawValues &raw, Key key)
{
    static const ParGenFields defaults;
    const std::optional<QString> &t = raw.text(key);
    switch (key) {
    case Key::PROFINET_EN_GAT:
    case Key::DALI_DISABLE_SCAN:
    case Key::DALI_ENABLE_DALI_2:
        if (!t || *t == QLatin1String("0"))
            return yesNo(false);
        return *t == QLatin1String("1") ? yesNo(true) : *t;
    case Key::PROFINET_PORT:
        return t.value_or(defaults.port);
    case Key::PROFINET_NAME_STA:
        return t.value_or(defaults.nameOfStation);
    case Key::PROFINET_NB_IN:
        return t.value_or(defaults.nbIn);
    case Key::PROFINET_NB_OUT:
        return t.value_or(defaults.nbOut);
    case Key::DALI_CONSOLE_PORT:
        return t.value_or(defaults.daliConsolePort);
    default:
        break;
    }
    const int k = int(key);
    if (k >= int(Key::PROFINET_GAT1))
        return t.value_or(defaults.gateway[size_t(k - int(Key::PROFINET_GAT1))]);
    if (k >= int(Key::PROFINET_SM1))
        return t.value_or(defaults.subnetMask[size_t(k - int(Key::PROFINET_SM1))]);
    return t.value_or(defaults.ip[size_t(k - int(Key::PROFINET_IP1))]);
}

QString dotted(const ParGen::RawValues &raw, Key first)
{
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << parGenValue(raw, Key(int(first) + i));
    return parts.join(QLatin1Char('.'));
}

Status compareParGen(Collector &c, const Side &a, const Side &b, const StringTable &s)
{
    const char *file = ParGen::FileName;
    Result<ParGen::RawValues> ra = ParGen::readRaw(a.path(file));
    if (!ra)
        return ra.status();
    Result<ParGen::RawValues> rb = ParGen::readRaw(b.path(file));
    if (!rb)
        return rb.status();
    c.presence(file, a, b);
    const ParGen::RawValues &x = ra.value();
    const ParGen::RawValues &y = rb.value();
    // In the order of the window, the four octets of an address as one field as the window shows them.
    c.add(file, s.at(530), dotted(x, Key::PROFINET_IP1), dotted(y, Key::PROFINET_IP1));
    c.add(file, s.at(531), dotted(x, Key::PROFINET_SM1), dotted(y, Key::PROFINET_SM1));
    c.add(file, s.at(532), parGenValue(x, Key::PROFINET_EN_GAT), parGenValue(y, Key::PROFINET_EN_GAT));
    c.add(file, s.at(532), dotted(x, Key::PROFINET_GAT1), dotted(y, Key::PROFINET_GAT1));
    const std::pair<Key, int> single[] = {
        {Key::PROFINET_PORT, 533},     {Key::PROFINET_NAME_STA, 534}, {Key::PROFINET_NB_IN, 535},
        {Key::PROFINET_NB_OUT, 536},   {Key::DALI_CONSOLE_PORT, 464}, {Key::DALI_DISABLE_SCAN, 1290},
        {Key::DALI_ENABLE_DALI_2, 1292},
    };
    for (const auto &[key, label] : single)
        c.add(file, s.at(label), parGenValue(x, key), parGenValue(y, key));
    return {};
}

Status compareDevices(Collector &c, const Side &a, const Side &b, const StringTable &s)
{
    const char *file = DaliAccess::FileName;
    Result<DaliDeviceSelection> da = DaliAccess::readForImage(a.path(file));
    if (!da)
        return da.status();
    Result<DaliDeviceSelection> db = DaliAccess::readForImage(b.path(file));
    if (!db)
        return db.status();
    c.presence(file, a, b);
    for (int n = 0; n < DaliDeviceSelection::DeviceCount; ++n) {
        const DaliDeviceEntry &x = da->devices[size_t(n)];
        const DaliDeviceEntry &y = db->devices[size_t(n)];
        const QString device = s.at(610 + n) + QStringLiteral(", ");
        c.add(file, device + s.at(759), yesNo(x.Selected), yesNo(y.Selected));
        c.add(file, device + s.at(761), x.DimmingMode, y.DimmingMode);
        c.add(file, device + s.at(762), yesNo(x.MinMaxValue), yesNo(y.MinMaxValue));
        c.add(file, device + s.at(763), x.RecallLevel, y.RecallLevel);
    }
    return {};
}

template <class Row>
void compareRows(Collector &c, const QString &page, const QList<Row> &x, const QList<Row> &y,
                 const QList<std::pair<int, std::function<QString(const Row &)>>> &columns, const StringTable &s)
{
    const Row empty{};
    const qsizetype rows = qMax(x.size(), y.size());
    for (qsizetype i = 0; i < rows; ++i) {
        const Row &rx = i < x.size() ? x.at(i) : empty;
        const Row &ry = i < y.size() ? y.at(i) : empty;
        if (rx == ry)
            continue;
        const QString prefix = page + QStringLiteral(" row %1, ").arg(i + 1);
        for (const auto &[header, cell] : columns)
            c.add(Dali2Access::FileName, prefix + s.at(header), cell(rx), cell(ry));
    }
}

Status compareRules(Collector &c, const Side &a, const Side &b, const StringTable &s)
{
    const char *file = Dali2Access::FileName;
    Result<Dali2Rules> ra = Dali2Access::readForDialog(a.path(file));
    if (!ra)
        return ra.status();
    Result<Dali2Rules> rb = Dali2Access::readForDialog(b.path(file));
    if (!rb)
        return rb.status();
    c.presence(file, a, b);
    using S = SetAccessRule;
    compareRows<S>(c, s.at(2556), ra->setAccess, rb->setAccess,
                   {{2501, [](const S &r) { return yesNo(r.Enable); }},
                    {2502, [](const S &r) { return r.DeviceSensor; }},
                    {2503, [](const S &r) { return r.Type; }},
                    {2504, [](const S &r) { return r.ChannelNumber; }},
                    {2505, [](const S &r) { return r.Instance; }},
                    {2510, [](const S &r) { return r.Command; }},
                    {2507, [](const S &r) { return r.TimeSend; }},
                    {2508, [](const S &r) { return r.TimeOut; }},
                    {2513, [](const S &r) { return r.Function; }},
                    {2509, [](const S &r) { return r.Position; }},
                    {2558, [](const S &r) { return r.NumBytes; }},
                    {2514, [](const S &r) { return r.Mnemonic; }}},
                   s);
    using F = FunctionRule;
    compareRows<F>(c, s.at(2557), ra->functions, rb->functions,
                   {{2540, [](const F &r) { return r.Function; }},
                    {2541, [](const F &r) { return r.Condition; }},
                    {2542, [](const F &r) { return r.Value; }},
                    {2560, [](const F &r) { return r.Channel; }},
                    {2561, [](const F &r) { return r.Val; }},
                    {2543, [](const F &r) { return r.Next_Function; }},
                    {2544, [](const F &r) { return r.Mnemonic; }}},
                   s);
    return {};
}

}

Result<QList<Difference>> compare(const QString &folderA, const QString &folderB, const StringTable &strings)
{
    const Side a{QDir(folderA)};
    const Side b{QDir(folderB)};
    Collector c;
    for (auto part : {compareParGen, compareDevices, compareRules})
        if (Status st = part(c, a, b, strings); !st)
            return st;
    return c.out;
}

void appendLine(QByteArray &out, const Difference &d)
{
    out += d.file.toUtf8() + ": ";
    ReviewText::appendEscapedValue(out, d.name);
    out += ": \"";
    ReviewText::appendEscapedValue(out, d.a);
    out += "\" -> \"";
    ReviewText::appendEscapedValue(out, d.b);
    out += "\"\n";
}

QString line(const Difference &d)
{
    return QStringLiteral("%1: %2: \"%3\" -> \"%4\"").arg(d.file, ReviewText::escapedValue(d.name), ReviewText::escapedValue(d.a), ReviewText::escapedValue(d.b));
}

}
