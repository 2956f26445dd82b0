#include "ImageValues.h"

#include "core/text/StringTable.h"
#include "core/text/TextRules.h"
#include "core/xml/XmlTree.h"
#include "core/dali/Dali2Access.h"
#include "core/dali/Dali2RuleCheck.h"
#include "core/dali/Dali2Vocabulary.h"

#include <limits>

namespace ImageValues {

namespace {

using XmlTree::Element;

// Where a number lands in the image, and what range it holds there unchanged.
struct Field {
    const char *attribute;
    int heading; // string-table entry of the column heading; 0: not a column of the window
    qint64 low;
    qint64 high;
    int bits;      // the width the image builder keeps of it
    bool isSigned; // held as a signed number of that width
};

constexpr qint64 Int32Low = std::numeric_limits<qint32>::min();
constexpr qint64 Int32High = std::numeric_limits<qint32>::max();

// The Set Access numbers the window's check judges on the rows it checks.
constexpr Field UncheckedRowFields[] = {
    {"ChannelNumber", 2504, 0, 63, 8, false}, // 6 bits of the rule word; more carries into the type
    {"Instance", 2505, 0, 255, 8, false},
    {"Command", 2510, 0, 255, 8, false},
    {"TimeSend", 2507, Int32Low, Int32High, 32, true},
    {"TimeOut", 2508, Int32Low, Int32High, 32, true},
    {"Position", 2509, 0, 65535, 16, false},
};
constexpr Field Brightness{"Val", 2561, 0, 255, 8, false};
constexpr Field Event{"Event", 0, 0, 1023, 16, false}; // 10 bits of the rule word

// The image builder's reading of a rule number: blanks around it allowed, the low bits of a wider one,
// 0 for a text that is not a number; a negative or missing position is stored as 0.
qint64 stored(const Field &field, std::optional<qint64> typed)
{
    if (!typed || (field.bits == 16 && *typed < 0))
        return 0;
    const quint64 low = quint64(*typed) & ((quint64(1) << field.bits) - 1);
    if (field.isSigned && (low >> (field.bits - 1)))
        return qint64(low) - qint64(quint64(1) << field.bits);
    return qint64(low);
}

class Finder {
public:
    Finder(const StringTable &strings, QString page) : m_strings(strings), m_page(std::move(page)) {}

    // An empty text is the field's default, as the window leaves it; a text that is not a number, or a
    // number outside what the field holds, is reported with the value the image is built with.
    void number(int index, const Field &field, QStringView text, std::optional<qint64> typed, qint64 built)
    {
        if (TextRules::trim(text).isEmpty() || (typed && *typed >= field.low && *typed <= field.high))
            return;
        const QString where = cell(index, field.heading ? m_strings.at(field.heading)
                                                        : QString::fromLatin1(field.attribute));
        if (!typed)
            add(index, QStringLiteral("%1 holds \"%2\", which is not a number: the image is built with %3")
                           .arg(where, text.toString())
                           .arg(built));
        else
            add(index, QStringLiteral("%1 holds %2, past the %3 to %4 the image holds there: it is built with %5")
                           .arg(where)
                           .arg(*typed)
                           .arg(field.low)
                           .arg(field.high)
                           .arg(built));
    }

    // A rule number as the image builder reads it.
    void ruleNumber(int index, const Field &field, QStringView text)
    {
        const std::optional<qint64> typed = TextRules::parseIntegerWithinBlanks(text);
        number(index, field, text, typed, stored(field, typed));
    }

    void add(int index, const QString &message) { m_found.append({index + 1, message}); }
    QString cell(int index, const QString &column) const
    {
        return QStringLiteral("%1 row %2, %3,").arg(m_page).arg(index + 1).arg(column);
    }
    QList<Finding> found() const { return m_found; }

private:
    const StringTable &m_strings;
    QString m_page;
    QList<Finding> m_found;
};

QStringView valueOf(const Element &row, const char *name)
{
    return row.findAttribute(QLatin1String(name)).value_or(QStringView());
}

}

QList<Finding> notHeld(const XmlTree::Document &doc, const StringTable &strings)
{
    const Element *root = doc.topLevelElement(QLatin1String(Dali2Access::RootName));
    if (!root)
        return {};

    // The image builder takes every function row, counted by the window or not.
    Finder functions(strings, strings.at(2557));
    int index = 0;
    if (const Element *section = root->child(QLatin1String(Dali2Access::FunctionsSection)))
        for (const Element &row : section->children())
            functions.ruleNumber(index++, Brightness, valueOf(row, Brightness.attribute));

    Finder setAccess(strings, strings.at(2556));
    const Element *section = root->child(QLatin1String(Dali2Access::SetAccessSection));
    // The rows the window checks: up to the first one whose Dev/Sen is empty.
    const int checkedRows = section ? Dali2RuleCheck::setAccessRowCount(Dali2Access::dialogRules(doc).setAccess) : 0;
    index = -1;
    for (const Element &row : section ? section->children() : XmlTree::Children()) {
        ++index;
        // Only rules whose Enable is exactly "Y" reach the image.
        if (row.findAttribute(QLatin1String("Enable")) != QStringView(u"Y"))
            continue;
        if (index >= checkedRows)
            for (const Field &f : UncheckedRowFields)
                setAccess.ruleNumber(index, f, valueOf(row, f.attribute));
        // A push-button event name is always held; anything else is read as a number without blanks.
        if (const std::optional<QStringView> event = row.findAttribute(QLatin1String(Event.attribute));
            event && Dali2Vocabulary::requiredCondition(event->toString()) != QLatin1String("When Equal to Value"))
            setAccess.number(index, Event, *event, TextRules::parseInteger(*event), Button_Event_Code(*event));
        const bool sensor = Object_Kind_Code(valueOf(row, "DeviceSensor")) == Dali2Vocabulary::SensorKind;
        const QStringView numBytes = TextRules::trim(valueOf(row, "NumBytes"));
        if (sensor && !numBytes.isEmpty() && numBytes != u"1" && numBytes != u"2")
            setAccess.add(index, QStringLiteral("%1 holds \"%2\", neither 1 nor 2: the image takes the value as one byte")
                                     .arg(setAccess.cell(index, strings.at(2558)), valueOf(row, "NumBytes").toString()));
    }
    return functions.found() + setAccess.found();
}

}
