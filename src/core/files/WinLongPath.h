#pragma once
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <QDir>
#include <string>

// The wide API of Windows takes a path of any length with this prefix; without it, one of at most 260.
inline std::wstring winLongPath(const QString &path)
{
    QString native = QDir::toNativeSeparators(QDir::cleanPath(QDir(path).absolutePath()));
    if (native.startsWith(QLatin1String("\\\\?\\")))
        return native.toStdWString();
    if (native.startsWith(QLatin1String("\\\\")))
        native = QStringLiteral("\\\\?\\UNC\\") + native.mid(2);
    else
        native = QStringLiteral("\\\\?\\") + native;
    return native.toStdWString();
}
#endif
