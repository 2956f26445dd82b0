#pragma once
#include <QChar>
#include <QLocale>
#include <QString>
#include <array>

// Turning typed text into values. Stateless; failures are results, never messages: each caller decides
// what to tell the user.

struct Ipv4Split {
    bool success = false;
    // The parts split so far, trimmed; handed back even on failure so a caller can show them.
    std::array<QString, 4> octets;
};

// "a.b.c.d" with blanks allowed around each part; succeeds when all four parts are integers 0..255.
Ipv4Split Split_IPv4(const QString &text);

// The system's decimal separator when it is "," or ".", else ",".
QChar System_Decimal_Separator();
QChar System_Decimal_Separator(const QLocale &locale);

struct RealValue {
    bool success = false;
    float value = 1.0f; // 1.0 when the text is not a number
};

// Accepts either separator as the decimal one: both are turned into `separator`, then the whole text is
// converted by the locale (the system's unless given). Group separators are not accepted.
RealValue Parse_Real(const QString &text, QChar separator);
RealValue Parse_Real(const QString &text, QChar separator, const QLocale &locale);
