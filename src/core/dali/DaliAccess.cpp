#include "DaliAccess.h"
#include "XmlChildren.h"
#include "core/xml/XmlFile.h"
#include "core/xml/XmlTree.h"

int DaliDeviceSelection::selectedCount() const
{
    int n = 0;
    for (const DaliDeviceEntry &d : devices)
        n += d.Selected ? 1 : 0;
    return n;
}

QList<DeviceDataBlock> DaliDeviceSelection::dataBlocks() const
{
    QList<DeviceDataBlock> blocks;
    for (int a = 0; a < DeviceCount; ++a)
        if (devices[size_t(a)].Selected)
            blocks.append(DeviceDataBlock{a, int(blocks.size()) * DeviceDataBlock::Size});
    return blocks;
}

DaliDeviceSelection DaliDeviceSelection::filledWith(const DaliDeviceEntry &entry)
{
    DaliDeviceSelection s;
    s.devices.fill(entry);
    return s;
}

namespace DaliAccess {

namespace {
const QString One = QStringLiteral("1");
const QString Zero = QStringLiteral("0");
}

namespace {

// The 4 x 64 names are looked up on every read; made once, they are shared instead of rebuilt.
enum NameKind { Device, MinMax, RecallLevel, DimmingMode };

QString composedName(int address, NameKind kind)
{
    static const char *const suffixes[] = {"", "_MIN_MAN_VALUE", "_RECALL_LEVEL", "_DIMMING_MODE"};
    return QStringLiteral("DALI_ID_DEVICE_") + QString::number(address) + QLatin1String(suffixes[kind]);
}

QString elementName(int address, NameKind kind)
{
    static const auto names = [] {
        std::array<std::array<QString, 4>, DaliDeviceSelection::DeviceCount> n;
        for (int a = 0; a < DaliDeviceSelection::DeviceCount; ++a)
            for (int k = Device; k <= DimmingMode; ++k)
                n[size_t(a)][size_t(k)] = composedName(a, NameKind(k));
        return n;
    }();
    if (address < 0 || address >= DaliDeviceSelection::DeviceCount)
        return composedName(address, kind);
    return names[size_t(address)][size_t(kind)];
}

}

QString deviceElementName(int address)
{
    return elementName(address, Device);
}

QString minMaxElementName(int address)
{
    return elementName(address, MinMax);
}

QString recallLevelElementName(int address)
{
    return elementName(address, RecallLevel);
}

QString dimmingModeElementName(int address)
{
    return elementName(address, DimmingMode);
}

QString checkRecallLevel(const QString &text)
{
    if (text == QLatin1String(RecallMinMax) || text == QLatin1String(RecallOldValue))
        return text;
    return QString::fromLatin1(RecallNone);
}

const QStringList &elementNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (int k = Device; k <= DimmingMode; ++k)
            for (int a = 0; a < DaliDeviceSelection::DeviceCount; ++a)
                n << elementName(a, NameKind(k));
        return n;
    }();
    return names;
}

namespace {

// Where a name stands among the 4 x 64 element names (kind * 64 + address), -1 for any other name:
// the names are read, not looked up, as every child of the root has to be looked at anyway.
int slotOf(QStringView name)
{
    const QLatin1String prefix("DALI_ID_DEVICE_");
    if (!name.startsWith(prefix))
        return -1;
    qsizetype i = prefix.size();
    // The address as the names write it: decimal, without sign or leading zeros.
    if (i == name.size() || name.at(i) < u'0' || name.at(i) > u'9')
        return -1;
    int address = 0;
    if (name.at(i) == u'0') {
        ++i;
    } else {
        for (; i < name.size() && name.at(i) >= u'0' && name.at(i) <= u'9'; ++i) {
            address = address * 10 + (name.at(i).unicode() - u'0');
            if (address >= DaliDeviceSelection::DeviceCount)
                return -1;
        }
    }
    static const QLatin1String suffixes[] = {QLatin1String(""), QLatin1String("_MIN_MAN_VALUE"),
                                             QLatin1String("_RECALL_LEVEL"), QLatin1String("_DIMMING_MODE")};
    const QStringView rest = name.mid(i);
    for (int k = Device; k <= DimmingMode; ++k)
        if (rest == suffixes[k])
            return k * DaliDeviceSelection::DeviceCount + address;
    return -1;
}

}

DaliDeviceSelection selection(const XmlChildren::LoadedFile &file, Reader reader, const DaliDeviceSelection &initial)
{
    DaliDeviceSelection s = initial;
    for (DaliDeviceEntry &d : s.devices)
        d.Selected = false;
    if (!file.doc)
        return s;

    // The first element of each name, wherever it stands under the root.
    constexpr int Count = DaliDeviceSelection::DeviceCount;
    std::array<const XmlTree::Element *, 4 * Count> first{};
    if (const XmlTree::Element *root = file.doc->firstTopLevelElement()) {
        for (const XmlTree::Element &e : root->children()) {
            const int slot = slotOf(e.name());
            if (slot >= 0 && !first[size_t(slot)])
                first[size_t(slot)] = &e;
        }
    }
    const auto text = [&](NameKind kind, int a) -> std::optional<QStringView> {
        const XmlTree::Element *e = first[size_t(kind * Count + a)];
        return e ? e->plainTextView() : std::nullopt;
    };
    for (int a = 0; a < Count; ++a) {
        DaliDeviceEntry &d = s.devices[size_t(a)];
        d.Selected = text(Device, a) == One;
        if (const auto t = text(MinMax, a))
            d.MinMaxValue = *t == One;
        if (const auto t = text(RecallLevel, a))
            d.RecallLevel = checkRecallLevel(t->toString());
        if (reader == Reader::ImageBuilder)
            d.DimmingMode = QString::fromLatin1(text(DimmingMode, a) == QLatin1String(DimmingStartBreak) ? DimmingStartBreak
                                                                                                      : DimmingNormal);
    }
    return s;
}

Result<DaliDeviceSelection> read(const QString &path, Reader reader, const DaliDeviceSelection &initial)
{
    const Result<XmlChildren::LoadedFile> file = XmlChildren::load(path);
    if (!file)
        return file.status();
    return selection(file.value(), reader, initial);
}

Result<DaliDeviceSelection> readForImage(const QString &path)
{
    return read(path, Reader::ImageBuilder, DaliDeviceSelection());
}

DaliDeviceSelection imageSelection(const XmlChildren::LoadedFile &file)
{
    return selection(file, Reader::ImageBuilder, DaliDeviceSelection());
}

QDomDocument toDocument(const DaliDeviceSelection &selection)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QString::fromLatin1(RootName));
    doc.appendChild(root);
    auto add = [&](const QString &name, const QString &value) {
        QDomElement e = doc.createElement(name);
        e.appendChild(doc.createTextNode(value));
        root.appendChild(e);
    };
    // The dimming mode is not kept in the file: a save leaves every device at "Normal".
    for (int a = 0; a < DaliDeviceSelection::DeviceCount; ++a) {
        const DaliDeviceEntry &d = selection.devices[size_t(a)];
        add(deviceElementName(a), d.Selected ? One : Zero);
        add(minMaxElementName(a), d.MinMaxValue ? One : Zero);
        add(recallLevelElementName(a), d.RecallLevel);
    }
    doc.appendChild(doc.createComment(QString::fromLatin1(XmlFile::VersionComment)));
    return doc;
}

Status write(const QString &path, const DaliDeviceSelection &selection)
{
    for (const DaliDeviceEntry &d : selection.devices)
        if (!XmlChildren::isStorable(d.RecallLevel))
            return XmlChildren::unstorableText(path, d.RecallLevel);
    return XmlFile::save(toDocument(selection), path);
}

}
