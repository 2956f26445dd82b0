#pragma once
#include <QtGlobal>

namespace Cli {

// Standard output and error pass every byte as written, so that a line ends in LF on every system and
// a script sees the same output everywhere (Windows opens them in text mode, which writes CR LF).
#ifdef Q_OS_WIN
void useBinaryStandardStreams();
#else
inline void useBinaryStandardStreams() {}
#endif

}
