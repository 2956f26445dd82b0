#include <QtGlobal>

#ifdef Q_OS_WIN

#include "ui/common/ComPorts.h"

#include <windows.h>

#include <vector>

QStringList Registry_Port_Names(RegistryRoot root, const QString &subKey)
{
    // Read with the registry functions themselves: the value names here are device paths such as
    // \Device\Serial0, and QSettings takes every backslash of a name for a separator of keys.
    HKEY key = nullptr;
    const HKEY base = root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    if (RegOpenKeyExW(base, reinterpret_cast<const wchar_t *>(subKey.utf16()), 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return {};
    DWORD count = 0, longestName = 0, longestData = 0;
    QStringList names;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                         &longestData, nullptr, nullptr)
        == ERROR_SUCCESS) {
        std::vector<wchar_t> name(longestName + 1);
        std::vector<BYTE> data(longestData + sizeof(wchar_t));
        for (DWORD i = 0; i < count; ++i) {
            DWORD nameLength = DWORD(name.size());
            DWORD dataBytes = DWORD(data.size() - sizeof(wchar_t));
            DWORD type = 0;
            if (RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, data.data(), &dataBytes)
                    != ERROR_SUCCESS
                || type != REG_SZ)
                continue;
            // The data need not end with a terminating zero.
            QString port = QString::fromWCharArray(reinterpret_cast<const wchar_t *>(data.data()),
                                                   int(dataBytes / sizeof(wchar_t)));
            const qsizetype end = port.indexOf(QChar(u'\0'));
            if (end >= 0)
                port.truncate(end);
            names << port;
        }
    }
    RegCloseKey(key);
    return names;
}

QStringList List_COM_Ports()
{
    // Every serial port the system knows, whether another program holds it open or not.
    return Com_Port_Numbers(Registry_Port_Names(RegistryRoot::LocalMachine,
                                                QStringLiteral("HARDWARE\\DEVICEMAP\\SERIALCOMM")));
}

#endif
