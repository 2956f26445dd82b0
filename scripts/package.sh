#!/usr/bin/env bash
# Builds the Debian package (installed layout) and the portable archive into build/packages.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# dpkg-shlibdeps (dpkg-dev) finds the package's runtime dependencies; file is what it reads binaries with.
extra=()
for p in dpkg-dev file desktop-file-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || extra+=("$p")
done
if [ ${#extra[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${extra[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${extra[@]}"
fi
dir=${TESSORA_BUILD_DIR:-build}
scripts/build.sh
mkdir -p "$dir/packages"
(cd "$dir" && cpack -G "DEB;TGZ" -B "$PWD/packages" >/dev/null)
rm -rf "$dir/packages/_CPack_Packages"
ls -1 "$dir"/packages/*.deb "$dir"/packages/*.tar.gz
