#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <optional>

// Bounds on a start tag, checked before the XML reader sees the bytes: the reader's check for repeated
// attributes costs the square of their number, so one tag of many thousands holds the program up for
// seconds or minutes. Our rows carry a dozen attributes; the bounds are far beyond any file of ours.
namespace XmlLimits {

inline constexpr int MaxAttributes = 1000;
// From "<" to ">", in bytes (in 16-bit units for a UTF-16 or UTF-32 file, which is scanned decoded).
inline constexpr qsizetype MaxStartTagLength = 256 * 1024;

// The same check over a file read piece by piece, so that the reader can be given each piece as soon
// as it has been checked and the file never has to be held whole.
class Scanner {
public:
    // The reason the bytes so far are refused, naming the line of the tag; nullopt while every start tag
    // is within the bounds. Once a reason is given it stays.
    std::optional<QString> feed(QByteArrayView bytes);
    // To be called at the end of the file: the first bytes decide the encoding, and a file shorter than
    // that has not been looked at yet.
    std::optional<QString> finish();

    // True when a reader that goes on in the encoding an XML declaration names reads the characters this
    // scanner looks at: the encoding that a mark or the first "<" gave, or one that keeps every character
    // below 0x80 a byte of its own (UTF-8, ISO-8859, the Windows code pages 1250 to 1258). In others the
    // markup characters are other bytes, or bytes inside other characters, and the bounds would not hold.
    bool readsLike(QStringView declaredEncoding) const;

private:
    enum class State { Text, Markup, Comment, Data, Declaration, Instruction, StartTag };

    void decideEncoding();
    template <class Unit>
    void scan(const Unit *units, qsizetype count);
    void step(char16_t c);
    void markup(char16_t c);
    void startTag(char16_t c);

    QByteArray m_head;        // the first bytes, until the encoding is known
    bool m_decided = false;
    std::optional<QStringDecoder> m_decoder; // for UTF-16 and UTF-32; other encodings are scanned as bytes
    QStringConverter::Encoding m_encoding = QStringConverter::Utf8;
    bool m_marked = false;                   // the file begins with a byte-order mark
    std::optional<QString> m_refused;

    State m_state = State::Text;
    qsizetype m_line = 1;
    char16_t m_markup[9] = {}; // what followed "<" while it may still open a comment or a CDATA section
    int m_markupLength = 0;
    int m_run = 0;             // "-", "]" or "?" just seen, towards the end of a comment, section or instruction
    // The start tag being read.
    qsizetype m_tagLine = 0;
    qsizetype m_tagLength = 0;
    int m_attributes = 0;
    char16_t m_quote = 0;
};

// The reason the bytes are refused, naming the line of the tag; nullopt when every start tag is within
// the bounds. Markup that is not well-formed is left to the reader to report.
std::optional<QString> excess(const QByteArray &bytes);

}
