#!/usr/bin/env bash
# Builds the Windows program on Debian: installs what the cross build needs, builds Qt's qtbase and
# libzip for MinGW-w64 once into a cache outside the checkout, cross-builds the project into
# build-windows/ and packs the installer and the portable zip into build-windows/packages.
#
#   TESSORA_JOBS        parallel jobs (all cores unless set)
#   TESSORA_CACHE_DIR   where the Windows Qt and libzip are kept
#                       (${XDG_CACHE_HOME:-$HOME/.cache}/tessora unless set)
#   TESSORA_BUILD_DIR   the Linux build, whose icons the Windows program takes (build unless set)
#   TESSORA_WINDOWS_DIR the Windows build (build-windows unless set)
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
jobs=${TESSORA_JOBS:-$(nproc)}
cache=${TESSORA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tessora}
host_build=${TESSORA_BUILD_DIR:-build}
win_build=$(realpath -m "${TESSORA_WINDOWS_DIR:-build-windows}")
toolchain=$source/packaging/windows/mingw-w64-x86_64.cmake
triple=x86_64-w64-mingw32

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

step() { printf '== %s: %s\n' "$(date +%T)" "$*"; }

# --- Debian packages -------------------------------------------------------------------------------
scripts/install-deps.sh
packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev wine64 wine nsis icoutils xvfb xauth
          ninja-build cmake qt6-base-dev-tools dpkg-dev fonts-dejavu-core
          # Wine's wpcap.dll hands the search to the system's libpcap (the Windows search suite).
          libpcap0.8)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  step "installing ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# apt-get source needs a deb-src twin of the Debian entry; it is added once, beside the existing file.
ensure_sources() {
  if apt-get source --print-uris qt6-base >/dev/null 2>&1; then
    return
  fi
  local entry=/etc/apt/sources.list.d/debian.sources twin=/etc/apt/sources.list.d/debian-src.sources
  if [ ! -f "$entry" ]; then
    echo "build-windows: $entry is missing; add a deb-src entry for Debian by hand" >&2
    exit 1
  fi
  step "adding the Debian source entry $twin"
  sed 's/^Types:.*/Types: deb-src/' "$entry" | $sudo tee "$twin" >/dev/null
  $sudo apt-get update
}

package_version() { dpkg-query -W -f='${Version}' "$1"; }

# The cache key: the source package's version, the compiler's and the Windows runtime's, and every
# option the build takes (this script's settings and the toolchain file). A readable name, and a hash
# of all of it.
cache_key() {
  local name=$1 version=$2 options=$3
  local compiler hash
  compiler=$(package_version g++-mingw-w64-x86-64-posix)
  hash=$(printf '%s\n%s\n%s\n%s\n%s\n' "$version" "$compiler" "$(package_version mingw-w64-x86-64-dev)" "$options" \
           "$(cat "$toolchain")" | sha256sum | cut -c1-12)
  printf '%s-%s-mingw%s-%s' "$name" "${version%%+*}" "${compiler%%-*}" "$hash"
}

# Fetches and unpacks one version of a Debian source package into $1 (Debian's patches applied).
fetch_source() {
  local dir=$1 package=$2 version=$3
  ensure_sources >&2
  mkdir -p "$dir"
  (cd "$dir" && apt-get source --only-source "$package=$version" >&2)
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1
}

# Configures, builds and installs a CMake source tree into a cache folder, which is then marked complete;
# the work folder (sources, build, logs) goes once it is done, and stays with its logs when a step fails.
build_into() {
  local src=$1 work=$2 prefix=$3 toolchain_file=$4
  shift 4
  cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/configure.log" 2>&1 \
    || { tail -n 40 "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 \
    || { tail -n 40 "$work/build.log" >&2; exit 1; }
  cmake --install "$work/build" >/dev/null
  touch "$prefix/.complete"
  rm -rf "$work"
}

# --- Qt 6 qtbase for MinGW -------------------------------------------------------------------------
# The same version as the host tools (moc, rcc, uic) the cross build runs.
qt_version=$(package_version qt6-base-dev-tools)
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  # The +dfsg tarball has no 3rdparty/wintab.
  -DFEATURE_tabletevent=OFF
  # Without Direct2D, DirectWrite 3 must go too, or qwindows.dll does not link.
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  # Debian's cross patch would build it; nothing here needs it.
  -DFEATURE_androiddeployqt=OFF
  # Not used by the program: left out to save build time. TLS comes from Schannel.
  -DFEATURE_dbus=OFF -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF
  -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_openssl=OFF -DFEATURE_pkg_config=OFF
  # The bundled FreeType: without it the offscreen platform plugin is not built.
  -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF
)
qt_key=$(cache_key qtbase "$qt_version" "${qt_options[*]}")
qt_prefix=$cache/$qt_key

build_qt() {
  local work=$qt_prefix.build
  step "building Qt qtbase $qt_version for MinGW into $qt_prefix ($jobs jobs)"
  rm -rf "$work" "$qt_prefix"
  mkdir -p "$work"
  local src
  src=$(fetch_source "$work/src" qt6-base "$qt_version")
  # The toolchain file stays with the prefix: Qt's own toolchain file refers to it.
  mkdir -p "$qt_prefix"
  cp "$toolchain" "$qt_prefix/mingw-w64-x86_64.cmake"
  build_into "$src" "$work" "$qt_prefix" "$qt_prefix/mingw-w64-x86_64.cmake" "${qt_options[@]}"
}

# --- libzip for MinGW (static, with the static zlib of MinGW) -----------------------------------------
zlib_options=(-DZLIB_LIBRARY=/usr/$triple/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$triple/include)
libzip_version=1.7.3-1
libzip_options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF "${zlib_options[@]}"
  -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_WINDOWS_CRYPTO=OFF
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
)
libzip_key=$(cache_key libzip "$libzip_version" "${libzip_options[*]}")
libzip_prefix=$cache/$libzip_key

build_libzip() {
  local work=$libzip_prefix.build
  step "building libzip $libzip_version for MinGW into $libzip_prefix"
  rm -rf "$work" "$libzip_prefix"
  mkdir -p "$work"
  local src
  src=$(fetch_source "$work/src" libzip "$libzip_version")
  build_into "$src" "$work" "$libzip_prefix" "$toolchain" "${libzip_options[@]}"
}

# One build of each at a time, however many checkouts ask for it.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ ! -f "$qt_prefix/.complete" ]; then
  build_qt
else
  step "Qt for MinGW from the cache: $qt_prefix"
fi
if [ ! -f "$libzip_prefix/.complete" ]; then
  build_libzip
else
  step "libzip for MinGW from the cache: $libzip_prefix"
fi
flock -u 9

# --- The icons of a Linux build ----------------------------------------------------------------------
# They are drawn with Qt Svg, which the Windows Qt lacks; only that part of the Linux build is needed.
icons=$host_build/icons
if [ ! -f "$icons/hicolor/256x256/apps/tessora.png" ]; then
  step "drawing the icons in the Linux build $host_build"
  scripts/install-deps.sh
  cmake -S . -B "$host_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$host_build" --target tessora_icons -j"$jobs"
fi

# The Windows suites run the Windows search under Wine from a suite of the Linux build, in its test
# network namespaces with its device stand-in.
step "building the Windows search suite and the device stand-in in the Linux build $host_build"
cmake -S . -B "$host_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$host_build" --target tst_dcpunderwine dcp_responder -j"$jobs"

# --- The project -------------------------------------------------------------------------------------
step "building the project for Windows into $win_build"
# CMake keeps the Qt and libzip it first found: a build made against other ones is configured afresh.
prefixes="$qt_prefix $libzip_prefix"
if [ -f "$win_build/CMakeCache.txt" ] && [ "$(cat "$win_build/.tessora-prefixes" 2>/dev/null)" != "$prefixes" ]; then
  step "Qt or libzip for MinGW changed: configuring $win_build afresh"
  rm -rf "$win_build/CMakeCache.txt" "$win_build/CMakeFiles"
fi
mkdir -p "$win_build"
printf '%s\n' "$prefixes" >"$win_build/.tessora-prefixes"
cmake -S . -B "$win_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
      -DQT_ADDITIONAL_PACKAGES_PREFIX_PATH="$libzip_prefix" "${zlib_options[@]}" \
      -DTESSORA_HOST_ICONS="$(realpath "$icons")" -DTESSORA_HOST_BUILD="$(realpath "$host_build")" >/dev/null
# The build-time tools run under Wine, in the build's prefix: its server is ended with the build.
trap 'WINEPREFIX="$win_build/wineprefix" wineserver -k >/dev/null 2>&1 || true' EXIT
cmake --build "$win_build" --parallel "$jobs"

step "packing the installer and the portable zip into $win_build/packages"
rm -rf "$win_build/packages"
mkdir -p "$win_build/packages"
(cd "$win_build" && cpack -G "NSIS;ZIP" -B "$PWD/packages" >/dev/null)
rm -rf "$win_build/packages/_CPack_Packages"
ls -1 "$win_build"/packages/*.exe "$win_build"/packages/*.zip
