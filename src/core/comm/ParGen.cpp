#include "ParGen.h"
#include "core/text/TextRules.h"
#include "core/xml/XmlFile.h"
#include "core/dali/XmlChildren.h"

namespace ParGen {

namespace {

const QString One = QStringLiteral("1");
const QString Zero = QStringLiteral("0");

QString text(const RawValues &raw, Key key, const QString &fallback)
{
    return raw.text(key).value_or(fallback);
}

// A whole number with its low-order bits; the fallback when the text is missing or not a number.
template <class T>
T number(const RawValues &raw, Key key, T fallback)
{
    const auto &t = raw.text(key);
    if (!t)
        return fallback;
    const auto v = TextRules::parseInteger(*t);
    return v ? T(quint64(*v)) : fallback;
}

bool isOne(const RawValues &raw, Key key)
{
    return raw.text(key) == One;
}

}

const QStringList &keyNames()
{
    static const QStringList names{
        QStringLiteral("PROFINET_IP1"),     QStringLiteral("PROFINET_IP2"),      QStringLiteral("PROFINET_IP3"),
        QStringLiteral("PROFINET_IP4"),     QStringLiteral("PROFINET_SM1"),      QStringLiteral("PROFINET_SM2"),
        QStringLiteral("PROFINET_SM3"),     QStringLiteral("PROFINET_SM4"),      QStringLiteral("PROFINET_GAT1"),
        QStringLiteral("PROFINET_GAT2"),    QStringLiteral("PROFINET_GAT3"),     QStringLiteral("PROFINET_GAT4"),
        QStringLiteral("PROFINET_EN_GAT"),  QStringLiteral("PROFINET_PORT"),     QStringLiteral("PROFINET_NAME_STA"),
        QStringLiteral("PROFINET_NB_IN"),   QStringLiteral("PROFINET_NB_OUT"),   QStringLiteral("DALI_CONSOLE_PORT"),
        QStringLiteral("DALI_DISABLE_SCAN"), QStringLiteral("DALI_ENABLE_DALI_2"),
    };
    return names;
}

QString keyName(Key key)
{
    return keyNames().at(int(key));
}

RawValues rawValues(const XmlChildren::LoadedFile &file)
{
    RawValues raw;
    if (!file.doc)
        return raw;
    raw.fileFound = true;
    // The root is whatever comes first: a declaration, a comment or another element there leaves every
    // key missing.
    const XmlTree::Element *root = file.doc->firstTopLevelElement();
    if (root && root->name() != QLatin1String(RootName))
        root = nullptr;
    const XmlChildren::FirstByName children(root, keyNames());
    for (int i = 0; i < KeyCount; ++i)
        raw.texts[size_t(i)] = children.text(keyNames().at(i));
    return raw;
}

QString shownNumber(const QString &stored)
{
    return TextRules::parseIntegerAfterBlanks(stored) ? TextRules::withoutLeadingBlanks(stored) : stored;
}

Result<RawValues> readRaw(const QString &path)
{
    const Result<XmlChildren::LoadedFile> file = XmlChildren::load(path);
    if (!file)
        return file.status();
    return rawValues(file.value());
}

ParGenFields dialogValues(const RawValues &raw)
{
    ParGenFields f;
    // A number field shows a number with blanks before it without them, so that what it shows is what
    // its value rule judges and what OK saves; the image builder reads that saved text as the same number.
    const auto number = [&raw](Key key, const QString &fallback) { return shownNumber(text(raw, key, fallback)); };
    for (int i = 0; i < 4; ++i) {
        f.ip[size_t(i)] = number(Key(int(Key::PROFINET_IP1) + i), f.ip[size_t(i)]);
        f.subnetMask[size_t(i)] = number(Key(int(Key::PROFINET_SM1) + i), f.subnetMask[size_t(i)]);
        f.gateway[size_t(i)] = number(Key(int(Key::PROFINET_GAT1) + i), f.gateway[size_t(i)]);
    }
    f.gatewayInUse = isOne(raw, Key::PROFINET_EN_GAT);
    // The port field always shows the one port PROFINET uses, whatever was stored.
    f.port = QString::fromLatin1(FixedPort);
    f.nameOfStation = text(raw, Key::PROFINET_NAME_STA, f.nameOfStation);
    f.nbIn = text(raw, Key::PROFINET_NB_IN, f.nbIn);
    f.nbOut = text(raw, Key::PROFINET_NB_OUT, f.nbOut);
    f.daliConsolePort = number(Key::DALI_CONSOLE_PORT, f.daliConsolePort);
    f.daliDisableScan = isOne(raw, Key::DALI_DISABLE_SCAN);
    f.daliEnableDali2 = isOne(raw, Key::DALI_ENABLE_DALI_2);
    return f;
}

ParGenBuildValues buildValues(const RawValues &raw)
{
    ParGenBuildValues v;
    if (!raw.fileFound)
        return v;
    v.fileFound = true;
    for (int i = 0; i < 4; ++i) {
        v.ip[size_t(i)] = number(raw, Key(int(Key::PROFINET_IP1) + i), v.ip[size_t(i)]);
        v.subnetMask[size_t(i)] = number(raw, Key(int(Key::PROFINET_SM1) + i), v.subnetMask[size_t(i)]);
        v.gateway[size_t(i)] = number(raw, Key(int(Key::PROFINET_GAT1) + i), v.gateway[size_t(i)]);
    }
    const auto &enGat = raw.text(Key::PROFINET_EN_GAT);
    v.gatewayInUse = enGat && *enGat != Zero;
    v.nameOfStation = text(raw, Key::PROFINET_NAME_STA, v.nameOfStation);
    v.daliConsolePort = number(raw, Key::DALI_CONSOLE_PORT, v.daliConsolePort);
    v.daliDisableScan = isOne(raw, Key::DALI_DISABLE_SCAN);
    v.daliEnableDali2 = isOne(raw, Key::DALI_ENABLE_DALI_2);
    return v;
}

ParGenGsdmlValues gsdmlValues(const RawValues &raw)
{
    ParGenGsdmlValues v;
    v.fileFound = raw.fileFound;
    v.nameOfStation = text(raw, Key::PROFINET_NAME_STA, QString());
    v.daliEnableDali2 = isOne(raw, Key::DALI_ENABLE_DALI_2);
    return v;
}

Result<ParGenFields> readForDialog(const QString &path)
{
    Result<RawValues> raw = readRaw(path);
    if (!raw)
        return raw.status();
    return dialogValues(raw.value());
}

Result<ParGenBuildValues> readForImage(const QString &path)
{
    Result<RawValues> raw = readRaw(path);
    if (!raw)
        return raw.status();
    return buildValues(raw.value());
}

Result<ParGenGsdmlValues> readForGsdml(const QString &path)
{
    Result<RawValues> raw = readRaw(path);
    if (!raw)
        return raw.status();
    return gsdmlValues(raw.value());
}

QDomDocument toDocument(const ParGenFields &f)
{
    std::array<QString, KeyCount> values;
    for (int i = 0; i < 4; ++i) {
        values[size_t(int(Key::PROFINET_IP1) + i)] = f.ip[size_t(i)];
        values[size_t(int(Key::PROFINET_SM1) + i)] = f.subnetMask[size_t(i)];
        values[size_t(int(Key::PROFINET_GAT1) + i)] = f.gateway[size_t(i)];
    }
    values[size_t(Key::PROFINET_EN_GAT)] = f.gatewayInUse ? One : Zero;
    values[size_t(Key::PROFINET_PORT)] = f.port;
    values[size_t(Key::PROFINET_NAME_STA)] = f.nameOfStation;
    values[size_t(Key::PROFINET_NB_IN)] = f.nbIn;
    values[size_t(Key::PROFINET_NB_OUT)] = f.nbOut;
    values[size_t(Key::DALI_CONSOLE_PORT)] = f.daliConsolePort;
    values[size_t(Key::DALI_DISABLE_SCAN)] = f.daliDisableScan ? One : Zero;
    values[size_t(Key::DALI_ENABLE_DALI_2)] = f.daliEnableDali2 ? One : Zero;

    QDomDocument doc;
    QDomElement root = doc.createElement(QString::fromLatin1(RootName));
    doc.appendChild(root);
    for (int i = 0; i < KeyCount; ++i) {
        QDomElement e = doc.createElement(keyNames().at(i));
        e.appendChild(doc.createTextNode(values[size_t(i)]));
        root.appendChild(e);
    }
    doc.appendChild(doc.createComment(QString::fromLatin1(XmlFile::VersionComment)));
    return doc;
}

Status write(const QString &path, const ParGenFields &fields)
{
    const QDomDocument doc = toDocument(fields);
    const QDomElement root = doc.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (const QString t = e.text(); !XmlChildren::isStorable(t))
            return XmlChildren::unstorableText(path, t);
    return XmlFile::save(doc, path);
}

}
