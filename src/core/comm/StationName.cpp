#include "StationName.h"
#include "core/text/StringTable.h"

#include <QRegularExpression>

namespace StationName {

namespace {

bool allowedCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '.';
}

bool addressForm(const QString &name)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$"));
    return form.match(name).hasMatch();
}

bool portForm(QStringView firstLabel)
{
    static const QRegularExpression form(QStringLiteral("^port-[0-9]{3}(-[0-9]{5})?$"));
    return form.match(firstLabel.toString()).hasMatch();
}

}

Fault check(const QString &name)
{
    if (name.isEmpty())
        return Fault::Empty;
    for (QChar c : name)
        if (!allowedCharacter(c))
            return Fault::InvalidCharacter;

    const QList<QStringView> labels = QStringView(name).split(u'.');
    for (QStringView label : labels)
        if (label.isEmpty())
            return Fault::EmptyLabel;
    for (QStringView label : labels)
        if (label.startsWith(u'-') || label.endsWith(u'-'))
            return Fault::HyphenAtLabelEdge;
    for (QStringView label : labels)
        if (label.size() > MaxLabelLength)
            return Fault::LabelTooLong;

    if (name.size() > MaxLength)
        return Fault::TooLong;
    if (addressForm(name))
        return Fault::AddressForm;
    if (portForm(labels.first()))
        return Fault::PortForm;
    return Fault::None;
}

QString faultText(Fault fault, const StringTable &strings)
{
    switch (fault) {
    case Fault::None: return QString();
    case Fault::Empty: return strings.at(555);
    case Fault::InvalidCharacter: return strings.at(556);
    case Fault::EmptyLabel: return strings.at(557);
    case Fault::HyphenAtLabelEdge: return strings.at(558);
    case Fault::LabelTooLong: return strings.at(559);
    case Fault::TooLong: return strings.at(560);
    case Fault::AddressForm: return strings.at(561);
    case Fault::PortForm: return strings.at(562);
    }
    return QString();
}

}
