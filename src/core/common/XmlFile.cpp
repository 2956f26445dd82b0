#include "XmlFile.h"
#include "FileWriter.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QXmlStreamReader>

namespace XmlFile {

namespace {

// Far deeper than any file of ours; a bound keeps hostile input from taking minutes or the stack.
constexpr int MaxDepth = 256;

struct Prescan {
    QString refusal;                           // empty: go on with the DOM parser
    bool malformed = false;                    // the refusal is the parser's own error
    qint64 line = 0;
    qint64 column = 0;
    QList<QPair<qsizetype, QString>> blanks;   // element number (document order) and its blank-only text
};

// One streaming pass before the DOM is built: refuses entity declarations (entity expansion is never
// needed by our files) and excessive nesting, and notes the elements whose whole content is blanks,
// which the DOM parser would drop (a name of station may be all spaces).
Prescan prescan(const QByteArray &bytes)
{
    struct Frame {
        qsizetype number;
        QString blanks;
        bool other = false;
    };
    Prescan result;
    QXmlStreamReader reader(bytes);
    // As the DOM parser reads our files, so that both see the same document.
    reader.setNamespaceProcessing(false);
    QList<Frame> stack;
    qsizetype elements = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            if (!reader.entityDeclarations().isEmpty()) {
                result.refusal = QStringLiteral("entity declarations are not accepted");
                return result;
            }
            break;
        case QXmlStreamReader::StartElement:
            if (!stack.isEmpty())
                stack.last().other = true;
            if (stack.size() >= MaxDepth) {
                result.refusal = QStringLiteral("elements are nested more than %1 levels deep").arg(MaxDepth);
                return result;
            }
            stack.append(Frame{elements++, QString()});
            break;
        case QXmlStreamReader::EndElement:
            if (!stack.isEmpty()) {
                const Frame f = stack.takeLast();
                if (!f.other && !f.blanks.isEmpty())
                    result.blanks.append({f.number, f.blanks});
            }
            break;
        case QXmlStreamReader::Characters:
            if (!stack.isEmpty()) {
                // Exactly the text the DOM parser drops: blanks, including Unicode spaces and &#32;.
                if (reader.isWhitespace() || (!reader.isCDATA() && reader.text().trimmed().isEmpty()))
                    stack.last().blanks += reader.text();
                else
                    stack.last().other = true;
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            if (!stack.isEmpty())
                stack.last().other = true;
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        // Reported here rather than by a second parse, which would not have the guards above.
        result.refusal = reader.errorString();
        result.malformed = true;
        result.line = reader.lineNumber();
        result.column = reader.columnNumber();
    }
    return result;
}

// The element after e in document order, without recursion.
QDomElement nextInDocument(QDomElement e)
{
    if (const QDomElement c = e.firstChildElement(); !c.isNull())
        return c;
    while (!e.isNull()) {
        if (const QDomElement s = e.nextSiblingElement(); !s.isNull())
            return s;
        const QDomNode p = e.parentNode();
        e = p.isElement() ? p.toElement() : QDomElement();
    }
    return {};
}

void restoreBlanks(QDomDocument &doc, const QList<QPair<qsizetype, QString>> &blanks)
{
    qsizetype number = 0;
    qsizetype next = 0;
    for (QDomElement e = doc.documentElement(); !e.isNull() && next < blanks.size(); e = nextInDocument(e), ++number) {
        if (number != blanks.at(next).first)
            continue;
        if (!e.hasChildNodes())
            e.appendChild(doc.createTextNode(blanks.at(next).second));
        ++next;
    }
}

}

Result<QDomDocument> parse(const QByteArray &bytes, const QString &pathForMessages)
{
    const Prescan scan = prescan(bytes);
    if (scan.malformed)
        return Result<QDomDocument>::failure(QStringLiteral("The file \"%1\" is not valid XML (line %2, column %3): %4")
                                                 .arg(QDir::toNativeSeparators(pathForMessages))
                                                 .arg(scan.line)
                                                 .arg(scan.column)
                                                 .arg(scan.refusal));
    if (!scan.refusal.isEmpty())
        return Result<QDomDocument>::failure(QStringLiteral("The file \"%1\" is not accepted as XML: %2")
                                                 .arg(QDir::toNativeSeparators(pathForMessages), scan.refusal));
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, &message, &line, &column))
        return Result<QDomDocument>::failure(QStringLiteral("The file \"%1\" is not valid XML (line %2, column %3): %4")
                                                 .arg(QDir::toNativeSeparators(pathForMessages))
                                                 .arg(line)
                                                 .arg(column)
                                                 .arg(message));
    restoreBlanks(doc, scan.blanks);
    return doc;
}

Result<QDomDocument> load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QDomDocument>::failure(QStringLiteral("Cannot read the file \"%1\": %2")
                                                 .arg(QDir::toNativeSeparators(path), file.errorString()));
    return parse(file.readAll(), path);
}

QDomElement firstTopLevelElement(const QDomDocument &doc)
{
    return doc.firstChild().toElement();
}

QDomElement child(const QDomElement &parent, const QString &name)
{
    if (parent.isNull())
        return {};
    return parent.firstChildElement(name);
}

std::optional<QString> plainText(const QDomElement &element)
{
    if (element.isNull())
        return std::nullopt;
    QString text;
    for (QDomNode n = element.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.isText() || n.isCDATASection())
            text += n.nodeValue();
        else if (n.isElement())
            return std::nullopt;
    }
    return text;
}

QByteArray serialize(const QDomDocument &doc)
{
    return doc.toByteArray(-1);
}

Status save(const QDomDocument &doc, const QString &path)
{
    return FileWriter::writeAtomically(path, serialize(doc));
}

}
