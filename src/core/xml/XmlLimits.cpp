#include "XmlLimits.h"

#include <QRegularExpression>
#include <QStringConverter>

#include <algorithm>
#include <cstring>

namespace XmlLimits {

namespace {

constexpr char16_t CommentOpen[] = u"!--";
constexpr char16_t DataOpen[] = u"![CDATA[";

// True when the first length characters of what are those of pattern.
bool startOf(const char16_t *what, int length, const char16_t *pattern)
{
    for (int i = 0; i < length; ++i)
        if (!pattern[i] || pattern[i] != what[i])
            return false;
    return true;
}

}

std::optional<QString> Scanner::feed(QByteArrayView bytes)
{
    if (m_refused || bytes.isEmpty())
        return m_refused;
    if (!m_decided) {
        // A mark or the first "<" tells UTF-16 and UTF-32 apart in four bytes.
        m_head.append(bytes.data(), bytes.size());
        if (m_head.size() >= 4)
            decideEncoding();
        return m_refused;
    }
    if (m_decoder) {
        const QString text = (*m_decoder)(bytes);
        scan(text.utf16(), text.size());
    } else {
        scan(reinterpret_cast<const uchar *>(bytes.data()), bytes.size());
    }
    return m_refused;
}

std::optional<QString> Scanner::finish()
{
    if (!m_decided)
        decideEncoding();
    return m_refused;
}

void Scanner::decideEncoding()
{
    m_decided = true;
    // The reader takes UTF-16 and UTF-32 by their mark or by the first "<"; the markup characters are
    // then code units, not bytes. Other files are scanned as bytes, which holds for the encodings
    // readsLike() accepts.
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(m_head, u'<');
    if (encoding && *encoding != QStringConverter::Utf8 && *encoding != QStringConverter::Latin1
        && *encoding != QStringConverter::System) {
        m_decoder.emplace(*encoding);
        m_encoding = *encoding;
    }
    static const QByteArrayView marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", QByteArrayView("\0\0\xFE\xFF", 4)};
    m_marked = std::any_of(std::begin(marks), std::end(marks), [this](QByteArrayView m) { return m_head.startsWith(m); });
    const QByteArray head = std::move(m_head);
    m_head.clear();
    feed(head);
}

// The characters that may change what a start tag is: quotes, "=", the brackets and the line end.
template <class Unit>
inline bool mattersInTag(Unit u)
{
    const char16_t c = char16_t(u);
    return c <= u'>' && (c == u'"' || c == u'\'' || c == u'=' || c == u'<' || c == u'>' || c == u'\n');
}

template <class Unit>
void Scanner::scan(const Unit *units, qsizetype count)
{
    qsizetype i = 0;
    while (i < count && !m_refused) {
        // Text and the inside of a start tag are most of a file: they are run through here, a character
        // at a time only where something may change.
        if (m_state == State::Text) {
            qsizetype next = i;
            if constexpr (sizeof(Unit) == 1) {
                const void *lt = std::memchr(units + i, '<', size_t(count - i));
                next = lt ? static_cast<const Unit *>(lt) - units : count;
            } else {
                while (next < count && units[next] != u'<')
                    ++next;
            }
            m_line += std::count(units + i, units + next, Unit('\n'));
            i = next;
            if (i == count)
                return;
        } else if (m_state == State::StartTag) {
            const qsizetype room = MaxStartTagLength - 1 - m_tagLength; // units before the limit is met
            const qsizetype end = i + qMin(count - i, qMax<qsizetype>(room, 0));
            qsizetype j = i;
            while (j < end && !mattersInTag(units[j]))
                ++j;
            m_tagLength += j - i;
            i = j;
            if (i == count)
                return;
        }
        const char16_t c = char16_t(units[i++]);
        if (c == u'\n')
            ++m_line;
        step(c);
    }
}

void Scanner::step(char16_t c)
{
    switch (m_state) {
    case State::Text:
        if (c == u'<') {
            m_state = State::Markup;
            m_markupLength = 0;
            m_tagLine = m_line;
        }
        break;
    case State::Markup:
        markup(c);
        break;
    // Comments, CDATA sections and processing instructions end exactly where the reader ends them; a
    // declaration is skipped to its first ">", which never skips past a tag of the document.
    case State::Comment:
    case State::Data: {
        const char16_t run = m_state == State::Comment ? u'-' : u']';
        if (c == run) {
            ++m_run;
        } else {
            if (c == u'>' && m_run >= 2)
                m_state = State::Text;
            m_run = 0;
        }
        break;
    }
    case State::Instruction:
        if (c == u'>' && m_run)
            m_state = State::Text;
        m_run = c == u'?' ? 1 : 0;
        break;
    case State::Declaration:
        if (c == u'>')
            m_state = State::Text;
        break;
    case State::StartTag:
        startTag(c);
        break;
    }
}

// What follows "<" decides what it opens.
void Scanner::markup(char16_t c)
{
    if (m_markupLength == 0) {
        if (c == u'!') {
            m_markup[m_markupLength++] = c;
        } else if (c == u'?') {
            m_state = State::Instruction;
            m_run = 0;
        } else if (c == u'/') {
            m_state = State::Text;
        } else {
            m_state = State::StartTag;
            m_tagLength = 0;
            m_attributes = 0;
            m_quote = 0;
            startTag(c);
        }
        return;
    }
    m_markup[m_markupLength++] = c;
    const bool comment = startOf(m_markup, m_markupLength, CommentOpen);
    const bool data = startOf(m_markup, m_markupLength, DataOpen);
    if (comment && m_markupLength == 3) {
        m_state = State::Comment;
        m_run = 0;
    } else if (data && m_markupLength == 8) {
        m_state = State::Data;
        m_run = 0;
    } else if (!comment && !data) {
        // What came before c is "-" or part of "[CDATA", none of it a ">".
        m_state = State::Declaration;
        step(c);
    }
}

// Every attribute holds one "=" outside the quoted values.
void Scanner::startTag(char16_t c)
{
    ++m_tagLength;
    if (m_quote) {
        if (c == m_quote) {
            m_quote = 0;
        } else if (c == u'<') {
            m_state = State::Text;
            step(c);
            return;
        }
    } else if (c == u'"' || c == u'\'') {
        m_quote = c;
    } else if (c == u'=') {
        if (++m_attributes > MaxAttributes) {
            m_refused = QStringLiteral("the start tag on line %1 holds more than %2 attributes")
                            .arg(m_tagLine)
                            .arg(MaxAttributes);
            return;
        }
    } else if (c == u'>' || c == u'<') {
        m_state = State::Text;
        if (c == u'<')
            step(c);
        return;
    }
    if (m_tagLength >= MaxStartTagLength)
        // Counted as the file is scanned: bytes, or 16-bit units of a UTF-16 or UTF-32 file once decoded.
        m_refused = QStringLiteral("the start tag on line %1 is longer than %2 %3")
                        .arg(m_tagLine)
                        .arg(MaxStartTagLength)
                        .arg(m_decoder ? QStringLiteral("16-bit units") : QStringLiteral("bytes"));
}

bool Scanner::readsLike(QStringView declaredEncoding) const
{
    const QString declared = declaredEncoding.toString().toUpper();
    if (m_decoder) {
        const QString own = QString::fromLatin1(QStringConverter::nameForEncoding(m_encoding)).toUpper();
        // A plain UTF-16 or UTF-32 takes its byte order from the mark; without one the reader picks its own.
        return declared == own
            || (m_marked && (declared == QLatin1String("UTF-16") || declared == QLatin1String("UTF-32")) && own.startsWith(declared));
    }
    static const QRegularExpression asciiKept(QStringLiteral(
        "^(UTF-?8|US-ASCII|ASCII|ISO[-_]?8859-([1-9]|1[0-6])|LATIN-?1|WINDOWS-125[0-8]|CP125[0-8])$"));
    return asciiKept.match(declared).hasMatch();
}

std::optional<QString> excess(const QByteArray &bytes)
{
    Scanner scanner;
    scanner.feed(bytes);
    return scanner.finish();
}

}
