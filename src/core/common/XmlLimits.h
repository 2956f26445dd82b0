#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Bounds on a start tag, checked before the XML reader sees the bytes: the reader's check for repeated
// attributes costs the square of their number, so one tag of many thousands holds the program up for
// seconds or minutes. Our rows carry a dozen attributes; the bounds are far beyond any file of ours.
namespace XmlLimits {

inline constexpr int MaxAttributes = 1000;
inline constexpr qsizetype MaxStartTagLength = 256 * 1024; // characters, from "<" to ">"

// The reason the bytes are refused, naming the line of the tag; nullopt when every start tag is within
// the bounds. Markup that is not well-formed is left to the reader to report.
std::optional<QString> excess(const QByteArray &bytes);

}
