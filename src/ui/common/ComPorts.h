#pragma once
#include <QStringList>

// The serial ports of the machine as COM numbers ("1", "3", ...), ascending; the caller shows them with
// "COM" in front.
QStringList List_COM_Ports();

// The COM numbers behind a set of system port names: "COMn" is n (Windows); "ttySn" is n + 1, the
// usual numbering of the built-in serial ports on Linux. Other devices (ttyUSBn, ttyACMn, ...) have no
// COM number and are left out. Numbers outside 1..256 are dropped. Ascending, without repeats.
QStringList Com_Port_Numbers(const QStringList &portNames);

#ifdef Q_OS_WIN
// The port names a registry key lists: the text of each of its string values (the system keeps them in
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM). Empty when the key does not exist.
enum class RegistryRoot { LocalMachine, CurrentUser };
QStringList Registry_Port_Names(RegistryRoot root, const QString &subKey);
#endif
