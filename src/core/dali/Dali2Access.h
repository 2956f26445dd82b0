#pragma once
#include "core/common/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace XmlTree {
class Document;
}
namespace XmlChildren {
struct LoadedFile;
}

// DALI2_Access.xml: the DALI-2 input-device rules (Set Access) and the steps of the function chains.
// Every value is an attribute, written exactly as its table cell holds it.

// One Set Access rule as the dialog edits it: the cell texts, and the Enable check box.
struct SetAccessRule {
    bool Enable = true;
    QString DeviceSensor;
    QString Type;
    QString ChannelNumber;
    QString Instance;
    QString Command;
    QString TimeSend;
    QString TimeOut;
    QString Function;
    QString Position;
    QString NumBytes;
    QString Mnemonic;

    bool operator==(const SetAccessRule &) const = default;
};

// One function rule (one step of a chain) as the dialog edits it. Rule k is the k-th in the list, from 1.
struct FunctionRule {
    QString Function;
    QString Condition;
    QString Value;
    QString Channel;
    QString Val;
    QString Next_Function;
    QString Mnemonic;

    bool operator==(const FunctionRule &) const = default;
};

struct Dali2Rules {
    QList<FunctionRule> functions;
    QList<SetAccessRule> setAccess;

    bool operator==(const Dali2Rules &) const = default;
};

// A Set Access rule as the image builder takes it: codes, with low-order bits kept for each width.
struct SetAccessCodes {
    quint8 kind = 0;          // Object_Kind_Code(DeviceSensor)
    quint8 type = 0;          // Type_Code(Type, kind)
    quint8 channelNumber = 0;
    quint8 instance = 0;
    quint16 event = 0;        // Button_Event_Code(Event); 0 without the attribute
    quint32 timeSend = 0;
    quint32 timeOut = 0;
    quint16 position = 0;     // 0 when missing, negative or not a number
    bool positionCounts = false; // a position of 0 or more was given: it takes part in the send length
    bool twoBytes = false;    // sensor rule with NumBytes 2
    quint8 command = 0;
    quint32 function = 0;     // the number before the first blank of Function

    bool operator==(const SetAccessCodes &) const = default;
};

struct FunctionCodes {
    quint8 function = 0;     // Function_Code
    quint8 condition = 0;    // Condition_Code
    float value = 0.0f;      // Event_Value
    quint8 channel = 0;      // Channel_Code
    quint8 brightness = 0;   // Val
    quint8 nextFunction = 0; // Next_Function

    bool operator==(const FunctionCodes &) const = default;
};

struct Dali2ImageRules {
    bool fileFound = false;
    QList<SetAccessCodes> setAccess;  // the rules whose Enable is exactly "Y", in file order
    QList<FunctionCodes> functions;   // every row, in file order: function rule 1, 2, ...
};

namespace Dali2Access {

inline constexpr const char *FileName = "DALI2_Access.xml";
inline constexpr const char *RootName = "DALI2_Access";
inline constexpr const char *FunctionsSection = "DALI2_Functions_Rules";
inline constexpr const char *SetAccessSection = "DALI2_SetAccess_Rules";
inline constexpr const char *RowName = "row";
inline constexpr int MaxSetAccessRules = 256;
inline constexpr int MaxFunctionRules = 250;
// The function records of the image past record 0 (the image builder checks that they agree): the
// function rows read for the image, however many the file holds.
inline constexpr int ImageFunctionRules = 255;

// The attribute names in file order.
const QStringList &setAccessAttributes();
const QStringList &functionAttributes();

// The dialog's reading: missing attributes are empty cells; Enable is ticked unless it is exactly "N";
// a missing root or section gives no rows; rows beyond 256 / 250 are ignored. No file: empty tables.
Result<Dali2Rules> readForDialog(const QString &path);
// The same reading of a document already loaded.
Dali2Rules dialogRules(const XmlTree::Document &doc);

// The image builder's reading. No file: no rules. Fails when the file cannot be read, is not
// well-formed, lacks DALI2_Access or DALI2_SetAccess_Rules, or holds an enabled sensor rule without
// NumBytes. A missing DALI2_Functions_Rules gives no function rules. Numbers may have blanks before
// and after them, as the window's check allows (" 5" and "5 " are 5).
Result<Dali2ImageRules> readForImage(const QString &path);
Result<Dali2ImageRules> imageRules(const XmlChildren::LoadedFile &file);

// The input-device part of the output byte count: the largest Position + 1 over the rules whose Enable
// is "Y" or missing, 0 when none has a position of 0 or more. A position counts by its low 16 bits, as
// the image keeps it, and is read as the image builder reads it. No file: 0. Fails as readForImage does for an unreadable file or a missing root or
// section.
Result<int> readRuleBytes(const QString &path);
Result<int> ruleBytes(const XmlChildren::LoadedFile &file);

// Functions section first, then Set Access; each from its first row up to the first row whose
// Function (or DeviceSensor) is empty after trimming. Attributes in file order, untrimmed.
QByteArray serialize(const Dali2Rules &rules);
Status write(const QString &path, const Dali2Rules &rules);

}
