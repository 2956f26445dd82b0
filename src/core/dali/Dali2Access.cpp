#include "Dali2Access.h"
#include "Dali2Vocabulary.h"
#include "XmlChildren.h"
#include "core/files/FileWriter.h"
#include "core/text/TextRules.h"
#include "core/xml/XmlFile.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamWriter>

namespace Dali2Access {

namespace {

const QString Yes = QStringLiteral("Y");
const QString No = QStringLiteral("N");

using XmlTree::Element;

QString attr(const Element &e, const char *name)
{
    return e.attribute(QLatin1String(name));
}

// For a value that is only compared: no copy.
std::optional<QStringView> attrView(const Element &e, const char *name)
{
    return e.findAttribute(QLatin1String(name));
}

// The child elements of a section, none when the section is missing.
XmlTree::Children rows(const Element *section)
{
    return section ? section->children() : XmlTree::Children();
}

// The numbers of the rules are read as the DALI Access window's check reads them: blanks around the
// digits are allowed, so that a rule the check passed with " 5" or "5 " is not built as 0.
std::optional<qint64> number(QStringView text)
{
    return TextRules::parseIntegerWithinBlanks(text);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The root and its Set Access section, which every reader that needs the rules insists on.
Result<std::pair<const Element *, const Element *>> setAccessSection(const XmlTree::Document &doc,
                                                                     const QString &path)
{
    using Found = Result<std::pair<const Element *, const Element *>>;
    const Element *root = doc.topLevelElement(QLatin1String(RootName));
    if (!root)
        return Found::failure(
            QStringLiteral("The file \"%1\" has no %2 element.").arg(shown(path), QString::fromLatin1(RootName)));
    const Element *section = root->child(QLatin1String(SetAccessSection));
    if (!section)
        return Found::failure(QStringLiteral("The file \"%1\" has no %2 element in %3.")
                                  .arg(shown(path), QString::fromLatin1(SetAccessSection),
                                       QString::fromLatin1(RootName)));
    return std::pair(root, section);
}

}

const QStringList &setAccessAttributes()
{
    static const QStringList names{
        QStringLiteral("Enable"),   QStringLiteral("DeviceSensor"), QStringLiteral("Type"),
        QStringLiteral("ChannelNumber"), QStringLiteral("Instance"), QStringLiteral("Command"),
        QStringLiteral("TimeSend"), QStringLiteral("TimeOut"),      QStringLiteral("Function"),
        QStringLiteral("Position"), QStringLiteral("NumBytes"),     QStringLiteral("Mnemonic"),
    };
    return names;
}

const QStringList &functionAttributes()
{
    static const QStringList names{
        QStringLiteral("Function"), QStringLiteral("Condition"),     QStringLiteral("Value"),
        QStringLiteral("Channel"),  QStringLiteral("Val"),           QStringLiteral("Next_Function"),
        QStringLiteral("Mnemonic"),
    };
    return names;
}

Result<Dali2Rules> readForDialog(const QString &path)
{
    Result<std::optional<XmlTree::Document>> doc = XmlChildren::loadIfExists(path);
    if (!doc)
        return doc.status();
    if (!doc.value())
        return Dali2Rules();
    return dialogRules(*doc.value());
}

Dali2Rules dialogRules(const XmlTree::Document &doc)
{
    Dali2Rules rules;
    const Element *root = doc.topLevelElement(QLatin1String(RootName));
    if (!root)
        return rules;

    for (const Element &row : rows(root->child(QLatin1String(FunctionsSection)))) {
        if (rules.functions.size() >= MaxFunctionRules)
            break;
        FunctionRule f;
        f.Function = attr(row, "Function");
        f.Condition = attr(row, "Condition");
        f.Value = attr(row, "Value");
        f.Channel = attr(row, "Channel");
        f.Val = attr(row, "Val");
        f.Next_Function = attr(row, "Next_Function");
        f.Mnemonic = attr(row, "Mnemonic");
        rules.functions.append(f);
    }

    for (const Element &row : rows(root->child(QLatin1String(SetAccessSection)))) {
        if (rules.setAccess.size() >= MaxSetAccessRules)
            break;
        SetAccessRule r;
        r.Enable = attrView(row, "Enable") != No;
        r.DeviceSensor = attr(row, "DeviceSensor");
        r.Type = attr(row, "Type");
        r.ChannelNumber = attr(row, "ChannelNumber");
        r.Instance = attr(row, "Instance");
        r.Command = attr(row, "Command");
        r.TimeSend = attr(row, "TimeSend");
        r.TimeOut = attr(row, "TimeOut");
        r.Function = attr(row, "Function");
        r.Position = attr(row, "Position");
        r.NumBytes = attr(row, "NumBytes");
        r.Mnemonic = attr(row, "Mnemonic");
        rules.setAccess.append(r);
    }
    return rules;
}

Result<Dali2ImageRules> readForImage(const QString &path)
{
    const Result<XmlChildren::LoadedFile> file = XmlChildren::load(path);
    if (!file)
        return file.status();
    return imageRules(file.value());
}

namespace {

// The attributes of the rows of one kind, their names looked up once in the document.
template <size_t N>
class RowAttributes {
public:
    RowAttributes(const Element &inDocument, const char *const (&names)[N])
    {
        for (size_t i = 0; i < N; ++i)
            m_names[i] = inDocument.nameOf(QLatin1String(names[i]));
    }
    std::optional<QStringView> find(const Element &row, size_t i) const { return row.findAttribute(m_names[i]); }
    // Empty when missing.
    QStringView value(const Element &row, size_t i) const { return find(row, i).value_or(QStringView()); }

private:
    std::array<XmlTree::Name, N> m_names;
};

enum SetAccessAttribute { Enable, DeviceSensor, Type, ChannelNumber, Instance, Command, Event, TimeSend, TimeOut,
                          Position, NumBytes, Function };
const char *const SetAccessNames[] = {"Enable",  "DeviceSensor", "Type",     "ChannelNumber", "Instance", "Command",
                                      "Event",   "TimeSend",     "TimeOut",  "Position",      "NumBytes", "Function"};
enum FunctionAttribute { FunctionName, Condition, Value, Channel, Val, NextFunction };
const char *const FunctionNames[] = {"Function", "Condition", "Value", "Channel", "Val", "Next_Function"};

template <class T>
T integer(QStringView text)
{
    const auto v = number(text);
    return v ? T(quint64(*v)) : T(0);
}

quint32 lowBits32(QStringView text)
{
    return TextRules::lowBits32(TextRules::trim(text)).value_or(0);
}

}

Result<Dali2ImageRules> imageRules(const XmlChildren::LoadedFile &file)
{
    const QString &path = file.path;
    Dali2ImageRules rules;
    if (!file.doc)
        return rules;
    rules.fileFound = true;
    const auto found = setAccessSection(*file.doc, path);
    if (!found)
        return found.status();
    const auto [root, section] = found.value();

    const RowAttributes set(*root, SetAccessNames);
    int row = 0;
    for (const Element &e : section->children()) {
        ++row;
        if (set.find(e, Enable) != Yes)
            continue;
        SetAccessCodes c;
        c.kind = quint8(Object_Kind_Code(set.value(e, DeviceSensor)));
        c.type = quint8(Type_Code(set.value(e, Type), c.kind));
        c.channelNumber = integer<quint8>(set.value(e, ChannelNumber));
        c.instance = integer<quint8>(set.value(e, Instance));
        c.command = integer<quint8>(set.value(e, Command));
        if (const auto ev = set.find(e, Event))
            c.event = Button_Event_Code(*ev);
        c.timeSend = lowBits32(set.value(e, TimeSend));
        c.timeOut = lowBits32(set.value(e, TimeOut));
        if (const auto pos = number(set.value(e, Position)); pos && *pos >= 0) {
            c.position = quint16(quint64(*pos));
            c.positionCounts = true;
        }
        if (c.kind == Dali2Vocabulary::SensorKind) {
            const auto numBytes = set.find(e, NumBytes);
            if (!numBytes)
                return Result<Dali2ImageRules>::failure(
                    QStringLiteral("Set Access rule %1 of \"%2\" is for a sensor but has no NumBytes value.")
                        .arg(row)
                        .arg(shown(path)));
            c.twoBytes = number(*numBytes) == 2;
        }
        // "3 - Dimmer chain" names function rule 3; a bare "3" reads the same.
        const QStringView function = set.value(e, Function);
        const qsizetype blank = function.indexOf(QLatin1Char(' '));
        c.function = TextRules::lowBits32(TextRules::trim(blank < 0 ? function : function.left(blank))).value_or(0);
        rules.setAccess.append(c);
    }

    const RowAttributes step(*root, FunctionNames);
    for (const Element &e : rows(root->child(QLatin1String(FunctionsSection)))) {
        // The image has room for this many; rows past them are never read, nor kept.
        if (rules.functions.size() >= ImageFunctionRules)
            break;
        FunctionCodes f;
        f.function = quint8(Function_Code(step.value(e, FunctionName)));
        f.condition = quint8(Condition_Code(step.value(e, Condition)));
        f.value = Event_Value(step.value(e, Value));
        f.channel = quint8(Channel_Code(step.value(e, Channel)));
        f.brightness = integer<quint8>(step.value(e, Val));
        f.nextFunction = integer<quint8>(step.value(e, NextFunction));
        rules.functions.append(f);
    }
    return rules;
}

Result<int> readRuleBytes(const QString &path)
{
    const Result<XmlChildren::LoadedFile> file = XmlChildren::load(path);
    if (!file)
        return file.status();
    return ruleBytes(file.value());
}

Result<int> ruleBytes(const XmlChildren::LoadedFile &file)
{
    if (!file.doc)
        return 0;
    const auto found = setAccessSection(*file.doc, file.path);
    if (!found)
        return found.status();

    qint64 highest = 0;
    for (const Element &e : found->second->children()) {
        // Here a rule without Enable counts as enabled.
        if (attrView(e, "Enable").value_or(Yes) != Yes)
            continue;
        // The position as the image's rule record keeps it (its low 16 bits), so that the size declared
        // to the controller is the size the gateway sends.
        const qint64 position = number(attr(e, "Position")).value_or(-2);
        if (position >= 0)
            highest = std::max<qint64>(highest, qint64(quint16(quint64(position))) + 1);
    }
    return int(highest);
}

namespace {

// The document, or the first text it cannot keep (bad is then set and the bytes are of no use).
QByteArray serializeChecked(const Dali2Rules &rules, std::optional<QString> &bad)
{
    // Written with a stream writer because the attribute order is part of the layout.
    QByteArray bytes;
    {
        QXmlStreamWriter w(&bytes);
        w.setAutoFormatting(false);
        // One row element, its attributes in the order of names; the first text that cannot be kept is noted.
        const auto writeRow = [&](const QStringList &names, std::initializer_list<QString> values) {
            Q_ASSERT(qsizetype(values.size()) == names.size());
            w.writeEmptyElement(QString::fromLatin1(RowName));
            auto value = values.begin();
            for (const QString &name : names) {
                if (!bad && !XmlChildren::isStorable(*value))
                    bad = *value;
                w.writeAttribute(name, *value++);
            }
        };
        w.writeStartElement(QString::fromLatin1(RootName));

        w.writeStartElement(QString::fromLatin1(FunctionsSection));
        for (const FunctionRule &f : rules.functions) {
            if (TextRules::trim(f.Function).isEmpty())
                break;
            writeRow(functionAttributes(),
                     {f.Function, f.Condition, f.Value, f.Channel, f.Val, f.Next_Function, f.Mnemonic});
        }
        w.writeEndElement();

        w.writeStartElement(QString::fromLatin1(SetAccessSection));
        for (const SetAccessRule &r : rules.setAccess) {
            if (TextRules::trim(r.DeviceSensor).isEmpty())
                break;
            writeRow(setAccessAttributes(), {r.Enable ? Yes : No, r.DeviceSensor, r.Type, r.ChannelNumber, r.Instance,
                                             r.Command, r.TimeSend, r.TimeOut, r.Function, r.Position, r.NumBytes,
                                             r.Mnemonic});
        }
        w.writeEndElement();

        w.writeEndElement();
        w.writeComment(QString::fromLatin1(XmlFile::VersionComment));
    }
    // Ends as the DOM-written files of the configuration do.
    bytes.append('\n');
    return bytes;
}

}

QByteArray serialize(const Dali2Rules &rules)
{
    std::optional<QString> bad;
    return serializeChecked(rules, bad);
}

Status write(const QString &path, const Dali2Rules &rules)
{
    std::optional<QString> bad;
    const QByteArray bytes = serializeChecked(rules, bad);
    if (bad)
        return XmlChildren::unstorableText(path, *bad);
    return FileWriter::writeInside(QFileInfo(path).absolutePath(), path, bytes);
}

}
