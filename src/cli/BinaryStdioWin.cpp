#include <QtGlobal>

#ifdef Q_OS_WIN

#include "BinaryStdio.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace Cli {

void useBinaryStandardStreams()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}

#endif
