#include "SettingsFile.h"

#include "core/files/FileReader.h"
#include "core/files/FileWriter.h"
#include "core/xml/XmlFile.h"
#include "core/xml/XmlLimits.h"
#include "core/dali/XmlChildren.h"

#include <QDomDocument>
#include <QHash>
#include <QXmlStreamReader>
#include <optional>

namespace SettingsFile {

namespace {

// One row per value, in the order the file holds them. A row fills either a text or a flag of Globals.
struct Entry {
    const char *group;
    const char *element;
    QString Globals::*text;
    bool Globals::*flag;
    const char *defaultText; // texts only; every flag defaults to false
};

const Entry Entries[] = {
    {"lastproj", "projectname", &Globals::activeConfigName, nullptr, ""},
    {"lastipadd", "ipaddress", &Globals::lastDeviceAddress, nullptr, Globals::DefaultDeviceAddress},
    {"lastlang", "language", &Globals::languageName, nullptr, Globals::DefaultLanguage},
    {"lastinternet", "enable_internet", nullptr, &Globals::enableInternet, nullptr},
    {"lastinternet", "enable_update", nullptr, &Globals::checkUpdateAtStart, nullptr},
    {"lastinternet", "enable_jump_field_tables", nullptr, &Globals::enterJumpsToNextField, nullptr},
    {"lastinternet", "Double_Click_Auto_Size", nullptr, &Globals::doubleClickAutoSize, nullptr},
};

QString keyOf(const QString &group, const QString &element)
{
    return group + u'/' + element;
}

bool isWanted(const QString &group, const QString &element)
{
    for (const Entry &e : Entries)
        if (group == QLatin1String(e.group) && element == QLatin1String(e.element))
            return true;
    return false;
}

bool isWantedGroup(const QString &group)
{
    for (const Entry &e : Entries)
        if (group == QLatin1String(e.group))
            return true;
    return false;
}

// The plain texts of the wanted values, keyed "group/element"; a value element holding elements maps to
// nullopt. nullopt as a whole when the document is not well-formed.
//
// A single pass of the stream reader rather than a DOM: the DOM parser slows down beyond reason on deeply
// nested or attribute-laden input, and a damaged settings file must never hold up the start. The root is
// the document's element, whatever its name and whatever stands before it (a declaration, a comment),
// then the first group of a name, then its first value element of a name.
std::optional<QHash<QString, std::optional<QString>>> scan(const QByteArray &bytes)
{
    if (XmlLimits::excess(bytes))
        return std::nullopt;
    QHash<QString, std::optional<QString>> values;
    QXmlStreamReader r(bytes);
    r.setNamespaceProcessing(false);

    int depth = 0;
    QHash<QString, bool> groupsSeen;
    QString group;        // the group being read, empty when the current depth-2 element is not used
    QHash<QString, bool> elementsSeen;
    QString capturing;    // key of the value element being read
    std::optional<QString> captured;

    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QString name = r.name().toString();
            if (depth == 2) {
                group.clear();
                if (isWantedGroup(name) && !groupsSeen.contains(name)) {
                    groupsSeen.insert(name, true);
                    elementsSeen.clear();
                    group = name;
                }
            } else if (depth == 3 && !group.isEmpty()) {
                if (isWanted(group, name) && !elementsSeen.contains(name)) {
                    elementsSeen.insert(name, true);
                    capturing = keyOf(group, name);
                    captured = QString();
                }
            } else if (depth == 4 && !capturing.isEmpty()) {
                captured.reset();
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (depth == 3 && !capturing.isEmpty()) {
                values.insert(capturing, captured);
                capturing.clear();
            } else if (depth == 2) {
                group.clear();
            }
            --depth;
            break;
        // The program's settings carry no document type; its defaults and entities are never taken.
        case QXmlStreamReader::DTD:
            return std::nullopt;
        case QXmlStreamReader::Characters:
            if (depth == 3 && !capturing.isEmpty() && captured)
                *captured += r.text();
            break;
        default:
            break;
        }
    }
    if (r.hasError())
        return std::nullopt;
    return values;
}

void setDefaults(Globals &g)
{
    for (const Entry &e : Entries) {
        if (e.text)
            g.*e.text = QString::fromLatin1(e.defaultText);
        else
            g.*e.flag = false;
    }
}

}

QString path(const QString &programFolder)
{
    return programFolder + QStringLiteral("/Tessora.xml");
}

void read(Globals &g)
{
    setDefaults(g);
    std::optional<QHash<QString, std::optional<QString>>> values;
    if (const Result<QByteArray> bytes = FileReader::readAll(path(g.programFolder)))
        values = scan(*bytes);
    if (!values) {
        g.activeConfigFolder.clear();
        return;
    }
    for (const Entry &e : Entries) {
        const auto it = values->constFind(keyOf(QLatin1String(e.group), QLatin1String(e.element)));
        if (it == values->constEnd() || !it.value())
            continue;
        if (e.text)
            g.*e.text = *it.value();
        else
            g.*e.flag = *it.value() == QLatin1String("1");
    }
}

QByteArray compose(const Globals &g)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("Conf_Settings"));
    doc.appendChild(root);
    QDomElement group;
    for (const Entry &e : Entries) {
        if (group.isNull() || group.tagName() != QLatin1String(e.group)) {
            group = doc.createElement(QLatin1String(e.group));
            root.appendChild(group);
        }
        QDomElement value = doc.createElement(QLatin1String(e.element));
        QString text = e.text ? g.*e.text : QString::fromLatin1(g.*e.flag ? "1" : "0");
        // Written raw, a character the file cannot keep would make the next start lose every setting;
        // that one value goes back to its default instead.
        if (!XmlChildren::isStorable(text))
            text = QString::fromLatin1(e.defaultText);
        // No text node for an empty value, so the element is written as <projectname/>.
        if (!text.isEmpty())
            value.appendChild(doc.createTextNode(text));
        group.appendChild(value);
    }
    return XmlFile::serialize(doc);
}

Status write(const Globals &g)
{
    return FileWriter::writeInside(g.programFolder, path(g.programFolder), compose(g));
}

}
