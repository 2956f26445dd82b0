#include "ComPorts.h"

#include "core/text/TextRules.h"

#include <set>

namespace {

constexpr int HighestComNumber = 256;

// The digits after `prefix`, or -1 when the name is not prefix + digits.
qint64 numberAfter(const QString &name, QLatin1String prefix, Qt::CaseSensitivity cs)
{
    if (!name.startsWith(prefix, cs) || name.size() == prefix.size())
        return -1;
    const QString digits = name.mid(prefix.size());
    if (digits.front() == u'+' || digits.front() == u'-')
        return -1;
    return TextRules::parseInteger(digits).value_or(-1);
}

}

QStringList Com_Port_Numbers(const QStringList &portNames)
{
    std::set<qint64> numbers;
    for (const QString &name : portNames) {
        qint64 n = numberAfter(name, QLatin1String("COM"), Qt::CaseInsensitive);
        if (n < 0) {
            n = numberAfter(name, QLatin1String("ttyS"), Qt::CaseSensitive);
            if (n >= 0)
                ++n;
        }
        if (n >= 1 && n <= HighestComNumber)
            numbers.insert(n);
    }
    QStringList result;
    for (qint64 n : numbers)
        result << QString::number(n);
    return result;
}
