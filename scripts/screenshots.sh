#!/usr/bin/env bash
# Takes the pictures of the guide (docs/images) from the program itself: the configurator's windows on
# a fresh workspace with a demonstration configuration, each reached through the control a user
# clicks, each picture the window alone. Fails when a window the guide shows cannot be reached or its
# picture would be empty, and when docs/guide.md shows a picture that no shot makes.
#
#   scripts/screenshots.sh [--build DIR] [--out DIR] [--offscreen]
#
# Under Xvfb unless --offscreen (Qt's headless platform, as the suites run). The search window's
# pictures need root: its demonstration gateways answer on a private test link (two network namespaces,
# as in the device search suites). Without root the other pictures are taken and checked, and the
# script ends with status 77 (skipped) after saying which were left out.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
out=$root/docs/images
offscreen=0
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        --offscreen) offscreen=1; shift ;;
        *) echo "usage: $0 [--build DIR] [--out DIR] [--offscreen]" >&2; exit 2 ;;
    esac
done

# One line for each picture: the shot's name, as tests/tools/guide_shots/main.cpp names it (its table
# says how the window is reached; `guide_shots --list` prints the names and files).
shots=(
    new
    open
    main
    about
    options
    pargen
    dali-devices
    dali-rules
    dali-functions
    gsdml
    update
    search
    assign-name
    assign-address
    guide
)

if [ ! -x "$build/tests/guide_shots" ] || [ ! -f "$build/src/guide/guide.html" ]; then
    cmake --build "$build" --target guide_shots guide dcp_responder -j "${TESSORA_JOBS:-4}"
fi
export TESSORA_DCP_RESPONDER=${TESSORA_DCP_RESPONDER:-$build/tests/dcp_responder}

# What each shot writes, and which need the test link ("name file [link]" lines).
declare -A file_of needs_link
while read -r name file link; do
    file_of[$name]=$file
    [ "${link:-}" = link ] && needs_link[$name]=1
done < <(QT_QPA_PLATFORM=offscreen "$build/tests/guide_shots" --list 2>/dev/null)
left_out=()
if [ "$(id -u)" != 0 ]; then
    taken=()
    for shot in "${shots[@]}"; do
        if [ -n "${needs_link[$shot]:-}" ]; then left_out+=("$shot"); else taken+=("$shot"); fi
    done
    shots=("${taken[@]}")
fi
export LC_ALL=${LC_ALL:-C.UTF-8}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/workspace/LANGUAGE" "$work/pictures"
# The shipped languages, as a portable folder holds them.
cp "$build"/src/LANGUAGE/* "$work/workspace/LANGUAGE/"
run=("$build/tests/guide_shots" "$work/workspace" "$build/src/guide/guide.html" "$work/pictures" "${shots[@]}")
if [ $offscreen = 1 ]; then
    QT_QPA_PLATFORM=offscreen "${run[@]}"
else
    command -v xvfb-run >/dev/null || { echo "$0: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 1; }
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "${run[@]}"
fi

# Every picture the guide shows must be one that was just made (or one left out above).
skipped_files=" "
for shot in "${left_out[@]}"; do skipped_files+="${file_of[$shot]} "; done
missing=0
while read -r picture; do
    [[ $skipped_files == *" $picture "* ]] && continue
    if [ ! -s "$work/pictures/$picture" ]; then
        echo "$0: docs/guide.md shows images/$picture, which no shot makes" >&2
        missing=1
    fi
done < <(grep -o '](images/[^)]*\.png)' "$root/docs/guide.md" | sed 's/^](images\///; s/)$//' | sort -u)
[ $missing = 0 ] || exit 1

mkdir -p "$out"
cp "$work"/pictures/*.png "$out"/
echo "$(ls "$work"/pictures | wc -l) pictures in $out"
if [ ${#left_out[@]} -gt 0 ]; then
    echo "$0: not root: left out ${left_out[*]} (the search window needs the private test link)" >&2
    exit 77
fi
