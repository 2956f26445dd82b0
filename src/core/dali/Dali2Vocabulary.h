#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The fixed texts of the DALI-2 rule tables and their codes for the configuration image. The texts are
// not translated; every comparison is exact, letter case included. A conversion never fails: a text it
// does not know gives its default.

namespace Dali2Vocabulary {

// The drop-down lists, in their order.
const QStringList &DevSen();         // "Device", "Sensor"
const QStringList &DevType();        // 10 device types, codes 0..9
const QStringList &SenType();        // 7 input-device types, codes 0..6
const QStringList &NumBytes();       // "1", "2"
const QStringList &FunctionNames();  // 11 operations of Function_Code
const QStringList &ConditionNames(); // 9 conditions of Condition_Code
const QStringList &EventNames();     // 17 events of Event_Value
const QStringList &ChannelNames();   // "DALI Channel 0".."DALI Channel 63", "DALI Group 1".."DALI Group 16", "DALI Broadcast"

inline constexpr int SensorKind = 1;

// The condition an event needs ("When Equal to Value", "AND Logic with Value", "NAND Logic with Value"),
// or an empty text when the value is not one of the 17 events and any condition will do.
QString requiredCondition(const QString &eventName);

// A number typed with "," or "." as decimal separator; nullopt when it is not one.
std::optional<float> parseDecimal(const QString &text);

}

// "Device" 0, "Sensor" 1, anything else 0.
int Object_Kind_Code(QStringView text);
// Sensor kind (1): the input-device table; every other kind: the device table. Unknown: 0.
int Type_Code(QStringView text, int kind);
// Push-button event names, else the text as a decimal integer (low 16 bits), 0 when it is not one.
quint16 Button_Event_Code(QStringView text);
// The 11 operations (0..4, 17..22), anything else 0.
int Function_Code(QStringView text);
// The 9 conditions (0..8), anything else 0.
int Condition_Code(QStringView text);
// The 17 event values, else the text as a decimal number with "," or "." as separator; 1.0 otherwise.
float Event_Value(QStringView text);
// "DALI Channel n" n (0 if not a number), else "DALI Group n" 63 + n (n = 1 if not a number),
// else "DALI Broadcast" 80, anything else 0. Each name is found anywhere in the text.
int Channel_Code(QStringView text);
