#!/usr/bin/env bash
# Installs what is missing, builds, compiles the Windows-only sources for Windows, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/check-windows-sources.sh
cd "${TESSORA_BUILD_DIR:-build}"
ctest --output-on-failure -j"${TESSORA_JOBS:-$(nproc)}"
