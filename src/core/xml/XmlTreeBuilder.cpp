#include "core/files/FileReader.h"
#include "XmlLimits.h"
#include "XmlTree.h"
#include "XmlTreeStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <vector>

namespace XmlTree {

namespace {

// Far beyond the files of ours; the indexes of the tree stay within 32 bits.
constexpr qint64 MaxParsedBytes = 256 * 1024 * 1024;

// What the XML reader reads: the file, piece by piece, each piece checked against XmlLimits before the
// reader is given it, and counted against the size limit.
class CheckedSource : public QIODevice {
public:
    CheckedSource(QIODevice &input, qint64 maxSize, const QString &path)
        : m_input(input), m_maxSize(maxSize), m_path(path)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_ended; }
    qint64 bytesAvailable() const override { return 0; }

    // Reads what the reader left, so that a start tag past the bounds anywhere in the file is the reason
    // given, as when the file was checked whole before it was read.
    void drain()
    {
        char chunk[16 * 1024];
        while (!m_ended)
            readData(chunk, sizeof chunk);
    }

    bool readsLike(QStringView declaredEncoding) const { return m_scanner.readsLike(declaredEncoding); }

    std::optional<QString> refused; // a start tag past the bounds
    std::optional<QString> failed;  // the file could not be read, or grew too large

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_ended)
            return -1;
        const qint64 n = m_input.read(data, maxSize);
        if (n < 0) {
            failed = FileReader::readFailed(m_path, m_input.errorString());
        } else if (n == 0) {
            refused = m_scanner.finish();
        } else if ((m_total += n) > m_maxSize) {
            failed = FileReader::tooLarge(m_path, m_maxSize);
        } else if ((refused = m_scanner.feed(QByteArrayView(data, n)))) {
            // Not one byte of the tag reaches the reader.
        } else {
            return n;
        }
        m_ended = true;
        return n == 0 ? 0 : -1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &m_input;
    const qint64 m_maxSize;
    const QString m_path;
    XmlLimits::Scanner m_scanner;
    qint64 m_total = 0;
    bool m_ended = false;
};

}

class Builder {
public:
    Builder(QIODevice &input, qint64 maxSize, const QString &path)
        : m_source(input, maxSize, path), m_path(path), m_store(std::make_shared<Store>())
    {
    }

    Result<Document> run();

private:
    // The pass over the file: nullopt when it read well.
    std::optional<Result<Document>> read();
    // An element being read, with what decides its text. Blank pieces count only while nothing else is
    // there; the first piece goes straight into the store, later ones are joined here first.
    struct Open {
        quint32 node = 0;
        bool other = false;  // text, a child element, comment, processing instruction or entity reference
        quint32 first = 0;   // the text so far when it is one piece
        bool joined = false; // more than one piece: the text so far is in more
        QString more;
    };

    Result<Document> failure(const QString &message);
    Result<Document> refusal(const QString &why);
    Result<Document> tooLarge() { return refusal(QStringLiteral("it is too large")); }
    bool start(const QXmlStreamReader &reader);
    bool close();
    bool addText(Open &o, QStringView piece);
    void otherContent(Open &o);

    CheckedSource m_source;
    const QString m_path;
    std::shared_ptr<Store> m_store;
    Document m_doc;
    std::vector<Open> m_open;
    size_t m_depth = 0;
};

Result<Document> Builder::failure(const QString &message)
{
    // The reasons of the file as a whole come first, wherever in it they stand.
    m_source.drain();
    if (m_source.failed)
        return Result<Document>::failure(*m_source.failed);
    if (m_source.refused)
        return Result<Document>::failure(
            QStringLiteral("The file \"%1\" is not accepted as XML: %2").arg(QDir::toNativeSeparators(m_path), *m_source.refused));
    return Result<Document>::failure(message);
}

Result<Document> Builder::refusal(const QString &why)
{
    return failure(QStringLiteral("The file \"%1\" is not accepted as XML: %2").arg(QDir::toNativeSeparators(m_path), why));
}

void Builder::otherContent(Open &o)
{
    if (o.other)
        return;
    // Blanks beside other content are layout.
    o.other = true;
    o.first = 0;
    o.joined = false;
    o.more.resize(0);
}

bool Builder::addText(Open &o, QStringView piece)
{
    if (o.joined) {
        o.more += piece;
    } else if (o.first == 0) {
        return m_store->appendText(piece, o.first);
    } else {
        o.more.resize(0);
        m_store->appendTo(o.more, o.first);
        o.more += piece;
        o.joined = true;
    }
    return true;
}

bool Builder::start(const QXmlStreamReader &reader)
{
    const quint32 index = m_store->nodeCount();
    Element *e = m_store->appendNode();
    if (!e || !m_store->intern(reader.qualifiedName(), e->m_name))
        return false;
    const QXmlStreamAttributes attributes = reader.attributes();
    if (!attributes.isEmpty()) {
        const quint32 count = quint32(attributes.size());
        quint32 *x = m_store->reserveExtra(2 + 2 * count, e->m_extra);
        if (!x)
            return false;
        x[0] = count;
        for (quint32 k = 0; k < count; ++k) {
            const QXmlStreamAttribute &a = attributes.at(k);
            if (!m_store->intern(a.qualifiedName(), x[1 + 2 * k]) || !m_store->appendText(a.value(), x[2 + 2 * k]))
                return false;
        }
        x[1 + 2 * count] = 0;
    }
    if (m_depth == m_open.size())
        m_open.emplace_back();
    Open &o = m_open[m_depth++];
    o.node = index;
    o.other = false;
    o.first = 0;
    o.joined = false;
    return true;
}

bool Builder::close()
{
    Open &o = m_open[--m_depth];
    Element &e = m_store->node(o.node);
    e.m_end = m_store->nodeCount();
    quint32 text = o.first;
    if (o.joined && !m_store->appendText(o.more, text))
        return false;
    // A long text is not kept twice for the rest of the file.
    if (o.more.capacity() > 4096)
        o.more = QString();
    else
        o.more.resize(0);
    if (text == 0)
        return true;
    if (e.m_extra) {
        quint32 *x = m_store->extra(e.m_extra);
        x[1 + 2 * x[0]] = text;
        return true;
    }
    quint32 *x = m_store->reserveExtra(2, e.m_extra);
    if (!x)
        return false;
    x[0] = 0;
    x[1] = text;
    return true;
}

Result<Document> Builder::run()
{
    if (std::optional<Result<Document>> failed = read())
        return std::move(*failed);
    // The reader and its copy of the longest text are gone: the long texts can take their full size.
    m_store->finish();
    m_doc.m_store = std::move(m_store);
    return std::move(m_doc);
}

std::optional<Result<Document>> Builder::read()
{
    bool topLevelNode = false;   // a declaration, comment or processing instruction outside the root
    // Beyond the reader's own errors, a second document type, or one after the root, is refused as our
    // files always were; the reason is given only when the whole pass finds no other.
    bool prolog = true;
    bool dtdSeen = false;
    QString late;
    qint64 lateLine = 0;
    qint64 lateColumn = 0;
    bool rootSeen = false;
    QXmlStreamReader reader(&m_source);
    // Prefixes are kept as written: our files use none, and an unbound one is no reason to refuse a file.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (late.isEmpty() && token != QXmlStreamReader::Invalid) {
            const bool declaration = token == QXmlStreamReader::StartDocument || token == QXmlStreamReader::DTD;
            if (prolog && token == QXmlStreamReader::DTD && dtdSeen)
                late = QStringLiteral("Multiple DTD sections are not allowed");
            else if (!prolog && declaration)
                late = QStringLiteral("Unexpected token");
            if (!late.isEmpty()) {
                lateLine = reader.lineNumber();
                lateColumn = reader.columnNumber();
            }
            dtdSeen = dtdSeen || token == QXmlStreamReader::DTD;
            prolog = prolog && (declaration || token == QXmlStreamReader::Comment
                                || token == QXmlStreamReader::ProcessingInstruction);
        }
        switch (token) {
        case QXmlStreamReader::StartDocument:
            // The XML declaration is a node of its own, ahead of the root.
            if (!reader.documentVersion().isEmpty())
                topLevelNode = true;
            // The reader goes on in the encoding the declaration names, before it reads the first tag.
            if (const QStringView encoding = reader.documentEncoding(); !encoding.isEmpty() && !m_source.readsLike(encoding))
                return refusal(QStringLiteral("its encoding \"%1\" is not one the program reads").arg(encoding));
            break;
        case QXmlStreamReader::DTD:
            // The program's files never carry one. Its entities and attribute defaults would reach the
            // tree, each default once per element: a way to make a small file huge.
            return refusal(QStringLiteral("a document type declaration is not accepted (the program's files carry none)"));
        case QXmlStreamReader::StartElement:
            if (m_depth == 0) {
                if (!rootSeen)
                    m_doc.m_rootIsFirstNode = !topLevelNode;
                rootSeen = true;
            } else {
                otherContent(m_open[m_depth - 1]);
            }
            // Far deeper than any file of ours; the bound keeps hostile input from taking the stack.
            if (m_depth >= size_t(MaxDepth))
                return refusal(QStringLiteral("elements are nested more than %1 levels deep").arg(MaxDepth));
            if (!start(reader))
                return tooLarge();
            break;
        case QXmlStreamReader::EndElement:
            if (m_depth > 0 && !close())
                return tooLarge();
            break;
        case QXmlStreamReader::Characters:
            if (m_depth > 0) {
                Open &o = m_open[m_depth - 1];
                // Blanks: white space, but also other Unicode spaces and &#32;. A CDATA section of
                // blanks is text unless the reader itself calls it white space.
                const bool blank = reader.isWhitespace() || (!reader.isCDATA() && reader.text().trimmed().isEmpty());
                if (!blank)
                    otherContent(o);
                if ((!blank || !o.other) && !addText(o, reader.text()))
                    return tooLarge();
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (m_depth == 0)
                topLevelNode = true;
            else
                otherContent(m_open[m_depth - 1]);
            break;
        case QXmlStreamReader::EntityReference:
            if (m_depth > 0)
                otherContent(m_open[m_depth - 1]);
            break;
        default:
            break;
        }
    }
    const auto invalid = [&](qint64 line, qint64 column, const QString &why) {
        return failure(QStringLiteral("The file \"%1\" is not valid XML (line %2, column %3): %4")
                           .arg(QDir::toNativeSeparators(m_path))
                           .arg(line)
                           .arg(column)
                           .arg(why));
    };
    if (reader.hasError())
        return invalid(reader.lineNumber(), reader.columnNumber(), reader.errorString());
    if (!late.isEmpty())
        return invalid(lateLine, lateColumn, late);
    m_source.drain();
    if (m_source.failed || m_source.refused)
        return failure(QString());
    return std::nullopt;
}

Result<Document> parse(const QByteArray &bytes, const QString &pathForMessages)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return Builder(buffer, MaxParsedBytes, pathForMessages).run();
}

Result<Document> load(const QString &path)
{
    QFile file;
    if (const Status opened = FileReader::open(file, path); !opened)
        return opened;
    return Builder(file, FileReader::MaxFileSize, path).run();
}

}
