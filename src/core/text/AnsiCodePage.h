#pragma once
#include <QByteArrayView>
#include <QString>

// Text files made on Windows without a byte-order mark are in the system's ANSI code page.
namespace AnsiCodePage {

// On Windows the active code page of this system (a Polish or Russian user's files read right);
// elsewhere Windows-1252, the code page translators' files are most often made in.
QString decode(QByteArrayView bytes);

}
