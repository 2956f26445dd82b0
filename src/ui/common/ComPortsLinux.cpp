#include <QtGlobal>

#ifndef Q_OS_WIN

#include "ui/common/ComPorts.h"

#include <QSerialPortInfo>

QStringList List_COM_Ports()
{
    // The system's list includes ports another program holds open, as they exist all the same.
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        names << port.portName();
    return Com_Port_Numbers(names);
}

#endif
