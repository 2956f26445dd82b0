#include "XmlLimits.h"

#include <QStringConverter>
#include <QStringView>

namespace XmlLimits {

namespace {

inline char16_t unit(char c) { return char16_t(uchar(c)); }
inline char16_t unit(QChar c) { return c.unicode(); }

template <class View>
bool startsAt(View text, qsizetype i, const char *what)
{
    for (qsizetype k = 0; what[k]; ++k)
        if (i + k >= text.size() || unit(text[i + k]) != char16_t(uchar(what[k])))
            return false;
    return true;
}

// The index just past the next occurrence of what, or the end.
template <class View>
qsizetype pastNext(View text, qsizetype from, const char *what)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (startsAt(text, i, what))
            return i + qsizetype(qstrlen(what));
    return text.size();
}

template <class View>
qsizetype lineAt(View text, qsizetype index)
{
    qsizetype line = 1;
    for (qsizetype i = 0; i < index; ++i)
        line += unit(text[i]) == u'\n' ? 1 : 0;
    return line;
}

template <class View>
std::optional<QString> scan(View text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (unit(text[i]) != u'<') {
            ++i;
            continue;
        }
        // Comments, CDATA sections and processing instructions end exactly where the reader ends them;
        // a declaration is skipped to its first ">", which never skips past a tag of the document.
        if (startsAt(text, i, "<!--")) {
            i = pastNext(text, i + 4, "-->");
        } else if (startsAt(text, i, "<![CDATA[")) {
            i = pastNext(text, i + 9, "]]>");
        } else if (startsAt(text, i, "<!")) {
            i = pastNext(text, i + 2, ">");
        } else if (startsAt(text, i, "<?")) {
            i = pastNext(text, i + 2, "?>");
        } else if (startsAt(text, i, "</")) {
            i += 2;
        } else {
            // A start tag: every attribute holds one "=" outside the quoted values.
            int attributes = 0;
            char16_t quote = 0;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                const char16_t c = unit(text[j]);
                if (quote) {
                    if (c == quote)
                        quote = 0;
                    else if (c == u'<')
                        break;
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'=') {
                    if (++attributes > MaxAttributes)
                        return QStringLiteral("the start tag on line %1 holds more than %2 attributes")
                            .arg(lineAt(text, i))
                            .arg(MaxAttributes);
                } else if (c == u'>' || c == u'<') {
                    break;
                }
                if (j - i >= MaxStartTagLength)
                    return QStringLiteral("the start tag on line %1 is longer than %2 characters")
                        .arg(lineAt(text, i))
                        .arg(MaxStartTagLength);
            }
            i = j;
        }
    }
    return std::nullopt;
}

}

std::optional<QString> excess(const QByteArray &bytes)
{
    // The reader takes UTF-16 and UTF-32 by their mark or by the first "<"; the markup characters are
    // then code units, not bytes. Every other encoding it reads keeps them as single ASCII bytes.
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes, u'<');
    if (encoding && *encoding != QStringConverter::Utf8 && *encoding != QStringConverter::Latin1
        && *encoding != QStringConverter::System) {
        QStringDecoder decoder(*encoding);
        const QString text = decoder.decode(bytes);
        return scan(QStringView(text));
    }
    return scan(QByteArrayView(bytes));
}

}
