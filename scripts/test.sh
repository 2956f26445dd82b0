#!/usr/bin/env bash
# Installs what is missing, builds, compiles the Windows-only sources for Windows, and runs every test:
# the Linux suites, then the Windows program's, cross-built (scripts/build-windows.sh) and run under Wine.
# TESSORA_SKIP_WINDOWS=1 leaves the Windows build and its suites out.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/check-windows-sources.sh
failed=0
(cd "${TESSORA_BUILD_DIR:-build}" && ctest --output-on-failure -j"${TESSORA_JOBS:-$(nproc)}") || failed=1
if [ "${TESSORA_SKIP_WINDOWS:-0}" != 1 ]; then
  scripts/build-windows.sh
  scripts/test-windows.sh || failed=1
fi
[ $failed -eq 0 ] && echo "All suites passed." || echo "Some suites FAILED (see above)." >&2
exit $failed
