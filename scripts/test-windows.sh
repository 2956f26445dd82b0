#!/usr/bin/env bash
# Runs the suites of the Windows build (build-windows, or $TESSORA_WINDOWS_DIR) under Wine, offscreen, in
# the build's own Wine prefix, and ends that prefix's Wine server afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath -m "${TESSORA_WINDOWS_DIR:-build-windows}")
if [ ! -x "$dir/wine-run.sh" ]; then
  echo "test-windows: $dir is not a Windows build; run scripts/build-windows.sh first" >&2
  exit 1
fi
export WINEPREFIX=$dir/wineprefix
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
cd "$dir"
ctest --output-on-failure -j"${TESSORA_JOBS:-$(nproc)}"
