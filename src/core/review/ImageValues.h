#pragma once
#include <QList>
#include <QString>

class StringTable;
namespace XmlTree {
class Document;
}

// Values of DALI2_Access.xml that the image builder takes but cannot hold as they are written, where
// the DALI Access window's check does not judge them: a Brightness outside 0 to 255 (kept as its low
// 8 bits), a Num Bytes of a sensor rule that is neither 1 nor 2 (one byte), an Event past the 10 bits of
// the rule word (it carries into the bits above), and the numbers of enabled Set Access rows below the
// first empty one, which the window neither checks nor saves but the image builder takes.
namespace ImageValues {

struct Finding {
    int row = 0; // the table row, from 1
    QString message;

    bool operator==(const Finding &) const = default;
};

// Page names and column headings come from strings, as the window shows them.
QList<Finding> notHeld(const XmlTree::Document &doc, const StringTable &strings);

}
