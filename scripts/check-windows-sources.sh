#!/usr/bin/env bash
# Compiles every source with Windows-only code for Windows, with the MinGW-w64 cross compiler against the
# Windows headers and this machine's Qt 6 headers: syntax and types only, nothing is linked. The Qt
# headers are those of the Linux build; Qt's platform detection follows the compiler, so Q_OS_WIN holds.
set -euo pipefail
cd "$(dirname "$0")/.."

cxx=${TESSORA_MINGW_CXX:-x86_64-w64-mingw32-g++}
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "Windows sources: SKIPPED, $cxx is not installed (Debian package g++-mingw-w64-x86-64)"
  exit 0
fi

build=${TESSORA_BUILD_DIR:-build}
if [ ! -f "$build/generated/ProductSettings.h" ]; then
  echo "Windows sources: $build/generated/ProductSettings.h is missing; configure the build first" >&2
  exit 1
fi

qt=$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || true)
[ -n "$qt" ] && [ -d "$qt/QtCore" ] || qt=/usr/include/x86_64-linux-gnu/qt6
if [ ! -d "$qt/QtCore" ]; then
  echo "Windows sources: the Qt 6 headers are not found" >&2
  exit 1
fi

flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -DUNICODE -D_UNICODE
       -DQT_CORE_LIB -DQT_XML_LIB -DQT_NETWORK_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB -isystem "$qt")
for module in QtCore QtXml QtNetwork QtGui QtWidgets QtSerialPort; do
  flags+=(-isystem "$qt/$module")
done
flags+=(-Isrc -I"$build/generated")

# The check means nothing if Qt does not take these flags for Windows.
probe='#include <QtGlobal>
#ifndef Q_OS_WIN
#error Q_OS_WIN is not defined
#endif'
if ! printf '%s\n' "$probe" | "$cxx" "${flags[@]}" -x c++ - ; then
  echo "Windows sources: the cross compiler does not build for Windows with the Qt headers" >&2
  exit 1
fi

mapfile -t sources < <(grep -rl --include='*.cpp' 'Q_OS_WIN' src | sort)
failed=0
for source in "${sources[@]}"; do
  if "$cxx" "${flags[@]}" "$source"; then
    echo "Windows sources: $source ok"
  else
    echo "Windows sources: $source FAILED" >&2
    failed=1
  fi
done
exit $failed
