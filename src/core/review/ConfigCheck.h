#pragma once
#include <QList>
#include <QLocale>
#include <QString>

class StringTable;

// Every problem of a configuration at once, instead of one message box at a time: the value rules of
// the communication settings, the address rules of IPv4 and PROFINET, and the DALI-2 rule check with the windows' own messages (every failing
// row, not only the first), files missing or not readable, a name of station PROFINET does not accept,
// a GSDML file without input data or with more than PROFINET carries, rows the windows would drop
// without a word, an image that cannot be built, numbers that the windows show as one number and the
// image is built with as another, and rule values the image cannot hold as they are written.
namespace ConfigCheck {

enum class Kind {
    MissingFile,    // a file the windows have never saved
    UnreadableFile, // not well-formed XML, or not readable at all
    Structure,      // well-formed, but without the elements its readers need
    ValueRule,      // a value rule of the communication settings
    AddressRule,    // an address, mask or gateway that IPv4 and PROFINET forbid: the device refuses it
    NameOfStation,  // a name of station PROFINET does not accept
    RuleCheck,      // a failing row of the DALI-2 rule check
    NoInputData,    // the GSDML file would declare no input data
    InputPastLimit, // the GSDML file would declare more input data than the device may send
    DroppedRow,     // a rule row the DALI Access window would not keep
    PastCapacity,   // rule rows beyond the room of the window's tables
    Image,          // the image builder would refuse the configuration
    BlanksBeforeNumber, // a number the window shows and the image builder does not read as that number
    ValueNotHeld,   // a warning: a rule value the image cannot hold as written, which the window does not check
};

struct Problem {
    Kind kind;
    QString file;       // the file it concerns, by name
    QString message;
    int stringNumber = 0; // the string-table entry of the message, when it is one
    int row = 0;          // the table row, when it concerns one

    bool operator==(const Problem &) const = default;
};

// Texts of the windows' messages come from strings; the decimal separator of the rule check from locale.
QList<Problem> check(const QString &configFolder, const StringTable &strings,
                     const QLocale &locale = QLocale::system());

// "value-rule", "rule-check", ... as the JSON output names the kinds.
QString kindName(Kind kind);
// One line: FILE: MESSAGE.
QString line(const Problem &problem);
// The list as a JSON array of objects (kind, file, message, and string and row where they apply).
QByteArray toJson(const QList<Problem> &problems);

}
