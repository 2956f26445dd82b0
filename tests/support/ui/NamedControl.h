#pragma once
#include <QLatin1String>
#include <QObject>
#include <QtGlobal>

// The control of that object name below parent. A suite that misses one stops there, naming it,
// rather than failing later on a null pointer.
template <class T>
T *namedControl(const QObject *parent, const char *name)
{
    T *c = parent->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}
