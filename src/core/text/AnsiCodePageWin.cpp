#include <QtGlobal>

#ifdef Q_OS_WIN

#include "core/text/AnsiCodePage.h"

#include <qt_windows.h>

#include <climits>
#include <string>

namespace AnsiCodePage {

QString decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    // The converter takes an int length; a language file is far below that.
    const int size = int(qMin<qsizetype>(bytes.size(), INT_MAX));
    const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (needed <= 0)
        return QString::fromLatin1(bytes.data(), size);
    std::wstring wide(size_t(needed), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), needed);
    return QString::fromStdWString(wide);
}

}

#endif
