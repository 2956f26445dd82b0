/*
 * Turns the fixed texts of the rule tables into numbers for the configuration image and offers the
 * same texts as lists. A list built from a static table keeps the table's order, and the
 * conversion searches that table for an exact match, so a new row reaches both. Events carry a
 * value and also the condition they demand, which the rule check asks for. Channel names have no
 * table: their list and their code are computed separately and must be kept in step.
 */
#include "Dali2Vocabulary.h"
#include "core/fields/FieldHelpers.h"
#include "core/text/TextRules.h"

#include <QLocale>

namespace Dali2Vocabulary {

namespace {

struct Named {
    const char *text;
    int code;
};

const Named DeviceTypes[] = {
    {"Fluorescent Lamp", 0}, {"Emergency Lamp", 1}, {"High Voltage Discharge", 2}, {"Alogen Lamp", 3},
    {"Dimmer", 4},           {"Converter", 5},      {"Led Lamp", 6},               {"Actuator On Off", 7},
    {"Color Control", 8},    {"Sequencer", 9},
};

const Named SensorTypes[] = {
    {"Generic Input", 0}, {"Push Button", 1},  {"Absolute Input", 2}, {"Occupancy Sensor", 3},
    {"Light Sensor", 4},  {"Color Sensor", 5}, {"Relative Input", 6},
};

// The same nine names and numbers stand again in Events. Button_Event_Code reads this table and
// Event_Value the other, so a change to one has to be made in both.
const Named ButtonEvents[] = {
    {"Button Released", 0},   {"Button Pressed", 1},    {"Short Press", 2},
    {"Double Press", 5},      {"Long Press Start", 9},  {"Long Press Repeat", 11},
    {"Long Press Stop", 12},  {"Button Free", 14},      {"Button Stuck", 15},
};

// Codes are not positions: "Set Out" is sixth in the list but has code 17.
const Named Functions[] = {
    {"Function Null", 0}, {"Multiplication", 1}, {"Division", 2}, {"Addition", 3},
    {"Subtraction", 4},   {"Set Out", 17},       {"Dim Up", 18},  {"Dim Down", 19},
    {"Toggle", 20},       {"Ramp Start", 21},    {"Ramp Stop", 22},
};

const Named Conditions[] = {
    {"No Condition", 0},          {"When Equal to Value", 1},  {"When Lower to Value", 2},
    {"When Greater to Value", 3}, {"AND Logic with Value", 4}, {"OR Logic with Value", 5},
    {"XOR Logic with Value", 6},  {"NAND Logic with Value", 7}, {"NOR Logic with Value", 8},
};

struct Event {
    const char *text;
    float value;
    const char *condition;
};

const char *const Equal = "When Equal to Value";
const char *const And = "AND Logic with Value";
const char *const Nand = "NAND Logic with Value";

// The value alone does not identify an event: "Movement" and "No Movement" both give 1 and differ
// only in their condition, AND for the first and NAND for the second.
const Event Events[] = {
    {"Button Released", 0, Equal},   {"Button Pressed", 1, Equal},    {"Short Press", 2, Equal},
    {"Double Press", 5, Equal},      {"Long Press Start", 9, Equal},  {"Long Press Repeat", 11, Equal},
    {"Long Press Stop", 12, Equal},  {"Button Free", 14, Equal},      {"Button Stuck", 15, Equal},
    {"No Movement", 1, Nand},        {"Movement", 1, And},            {"Vacant", 2, Nand},
    {"Still Vacant", 4, And},        {"Occupied", 2, And},            {"Still Occupied", 6, And},
    {"Presence Sensor", 8, Nand},    {"Movement Sensor", 8, And},
};

template <size_t N>
QStringList names(const Named (&table)[N])
{
    QStringList list;
    for (const Named &n : table)
        list.append(QString::fromLatin1(n.text));
    return list;
}

template <size_t N>
std::optional<int> lookup(const Named (&table)[N], QStringView text)
{
    for (const Named &n : table)
        if (text == QLatin1String(n.text))
            return n.code;
    // Keeps an unknown text apart from a real code 0 such as "Generic Input", so that the caller
    // can pick its own default.
    return std::nullopt;
}

// The pointer leads into the static table, so it stays valid and must not be freed; null means the
// text is no event.
const Event *findEvent(QStringView text)
{
    for (const Event &e : Events)
        if (text == QLatin1String(e.text))
            return &e;
    return nullptr;
}

}

const QStringList &DevSen()
{
    static const QStringList list{QStringLiteral("Device"), QStringLiteral("Sensor")};
    return list;
}

const QStringList &DevType()
{
    static const QStringList list = names(DeviceTypes);
    return list;
}

const QStringList &SenType()
{
    static const QStringList list = names(SensorTypes);
    return list;
}

const QStringList &NumBytes()
{
    static const QStringList list{QStringLiteral("1"), QStringLiteral("2")};
    return list;
}

const QStringList &FunctionNames()
{
    static const QStringList list = names(Functions);
    return list;
}

const QStringList &ConditionNames()
{
    static const QStringList list = names(Conditions);
    return list;
}

const QStringList &EventNames()
{
    static const QStringList list = [] {
        QStringList l;
        for (const Event &e : Events)
            l.append(QString::fromLatin1(e.text));
        return l;
    }();
    return list;
}

const QStringList &ChannelNames()
{
    // The position in this list equals the number Channel_Code gives: 0 to 63 for the channels, 64
    // to 79 for the groups and 80 for broadcast. Moving or inserting an entry would break that
    // match.
    static const QStringList list = [] {
        QStringList l;
        for (int c = 0; c <= 63; ++c)
            l.append(QStringLiteral("DALI Channel %1").arg(c));
        for (int g = 1; g <= 16; ++g)
            l.append(QStringLiteral("DALI Group %1").arg(g));
        l.append(QStringLiteral("DALI Broadcast"));
        return l;
    }();
    return list;
}

QString requiredCondition(const QString &eventName)
{
    const Event *e = findEvent(eventName);
    // The empty answer for an ordinary value is what sends checkFunction on to its number test.
    return e ? QString::fromLatin1(e->condition) : QString();
}

std::optional<float> parseDecimal(const QString &text)
{
    // Either separator is accepted and the system's own does not matter: the value reads the same on
    // every machine the configuration is built on.
    const RealValue v = Parse_Real(text, QLatin1Char('.'), QLocale::c());
    if (!v.success)
        return std::nullopt;
    return v.value;
}

}

int Object_Kind_Code(QStringView text)
{
    return text == QLatin1String("Sensor") ? 1 : 0;
}

int Type_Code(QStringView text, int kind)
{
    using namespace Dali2Vocabulary;
    const auto code = kind == SensorKind ? lookup(SensorTypes, text) : lookup(DeviceTypes, text);
    return code.value_or(0);
}

quint16 Button_Event_Code(QStringView text)
{
    using namespace Dali2Vocabulary;
    if (const auto code = lookup(ButtonEvents, text))
        return quint16(*code);
    // Reached only when the text is no event name; 65537 becomes 1, as the higher bits are
    // dropped.
    const auto v = TextRules::parseInteger(text);
    return v ? quint16(quint64(*v)) : quint16(0);
}

int Function_Code(QStringView text)
{
    return Dali2Vocabulary::lookup(Dali2Vocabulary::Functions, text).value_or(0);
}

int Condition_Code(QStringView text)
{
    return Dali2Vocabulary::lookup(Dali2Vocabulary::Conditions, text).value_or(0);
}

float Event_Value(QStringView text)
{
    // Names go first: "Still Vacant" gives 4. Then "2,5" is read as 2.5, and a text that is
    // neither gives 1.
    if (const auto *e = Dali2Vocabulary::findEvent(text))
        return e->value;
    return Dali2Vocabulary::parseDecimal(text.toString()).value_or(1.0f);
}

int Channel_Code(QStringView text)
{
    const QLatin1String channel("DALI Channel ");
    const QLatin1String group("DALI Group ");
    if (const qsizetype at = text.indexOf(channel); at >= 0) {
        const auto n = TextRules::parseInteger(text.mid(at + channel.size()));
        return n ? int(*n) : 0;
    }
    if (const qsizetype at = text.indexOf(group); at >= 0) {
        const auto n = TextRules::parseInteger(text.mid(at + group.size()));
        // Group 1 lands on 64, just after the last channel, and group 16 on 79. The sum is made
        // unsigned because that wraps for huge numbers, where a signed overflow would be
        // undefined.
        return int(qint64(quint64(63) + quint64(n ? *n : 1)));
    }
    if (text.contains(QLatin1String("DALI Broadcast")))
        return 80;
    return 0;
}
