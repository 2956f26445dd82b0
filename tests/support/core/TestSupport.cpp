#include "TestSupport.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace TestSupport {

bool makeFifo(const QString &path)
{
#ifdef Q_OS_UNIX
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

}
