#!/usr/bin/env bash
# Runs the suites of the Windows build (build-windows, or $TESSORA_WINDOWS_DIR) under Wine, offscreen, in
# the build's own Wine prefix, and ends that prefix's Wine server afterwards.
#
# Now and then Wine ends a program with a failure before the program has run at all: no line of output,
# a few milliseconds. A suite that failed so, and only such a suite, is run once more, and the log says
# which. A suite that printed its first line and failed is a failure, as is any suite failing twice.
set -euo pipefail
cd "$(dirname "$0")/.."
# Wine makes a usable console (the console suite writes to one) only with an X display: the suites run
# on one of their own, as does the Wine server they start. Qt itself draws offscreen.
if [ -z "${TESSORA_SUITES_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" env TESSORA_SUITES_DISPLAY=1 "$0" "$@"
fi
dir=$(realpath -m "${TESSORA_WINDOWS_DIR:-build-windows}")
if [ ! -x "$dir/wine-run.sh" ]; then
  echo "test-windows: $dir is not a Windows build; run scripts/build-windows.sh first" >&2
  exit 1
fi
export WINEPREFIX=$dir/wineprefix
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
cd "$dir"
jobs=${TESSORA_JOBS:-$(nproc)}
ctest --output-on-failure -j"$jobs" && exit 0

# The suites that failed, and of those the ones whose output lacks the first line every suite prints.
failed=$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log | sort)
unstarted=$(awk -v failed=" $(echo $failed) " '
  /^[0-9]+\/[0-9]+ Testing: / { name = $3; started = 0; inside = 0; underwine = 0 }
  /^Command: .*wine-run\.sh/ { underwine = 1 }
  /^Output:$/ { inside = 1 }
  inside && /^\*\*\*\*\*\*\*\*\* Start testing of / { started = 1 }
  /^<end of output>$/ { if (index(failed, " " name " ") && underwine && !started) print name; inside = 0 }
' Testing/Temporary/LastTest.log | sort)
if [ -z "$unstarted" ] || [ "$(echo $unstarted)" != "$(echo $failed)" ]; then
  exit 1
fi
echo "test-windows: Wine ended these suites before they ran; running them once more: $(echo $unstarted)"
ctest --output-on-failure -j"$jobs" --rerun-failed
