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

# One line for each picture: its file in docs/images, then the steps from the main window to the
# window, as a user clicks (tests/tools/guide_shots/ShotRunner.h says what a step may be):
#   BUTTON>CLASS (click; the modal window of that class opens), BUTTON>CLASS@VIEW (and wait until VIEW
#   lists something), F1>CLASS, page:TABS=N, text:EDIT=TEXT, select:LIST=TEXT, row:VIEW=N, accept.
# The lines run in this order on the same windows: "open" chooses the demonstration configuration with
# OK, and the later windows work on it. The search window's lines need the test link (root).
to_search="Btn_CreateBin>TFBoot Btn_Search>TFDeviceSearch@ASG_Devices row:ASG_Devices=0"
shots=(
    "new-configuration.png      Btn_New>TFNew_Project text:E_New_Proj=Hall-C"
    "open-configuration.png     Btn_Open>TFOpenConf select:ListBox1=Hall-A accept"
    "main-window.png"
    "about.png                  Btn_Info>TFAbout"
    "software-options.png       Btn_Opz>TFSoftOptions page:PC_Options=0"
    "communication-settings.png Btn_Prm_Gen>TFParGen"
    "dali-devices.png           Btn_DALI_Access>TFDALI_Access page:PC_DALI=0"
    "dali-rules.png             Btn_DALI_Access>TFDALI_Access page:PC_DALI=1"
    "dali-functions.png         Btn_DALI_Access>TFDALI_Access page:PC_DALI=2"
    "gsdml-file-name.png        Btn_PROFINET_XML>TFProfinetFileName"
    "update.png                 Btn_CreateBin>TFBoot"
    "device-search.png          $to_search"
    "assign-name.png            $to_search Btn_Assign_Name>TFAssignName"
    "assign-address.png         $to_search Btn_Assign_Address>TFAssignAddress"
    "commission-site.png        $to_search Btn_Commission_Site>TFCommissionSite enabled:Btn_Commission"
    "guide.png                  F1>TFGuide"
)

if [ ! -x "$build/tests/guide_shots" ] || [ ! -f "$build/src/guide/guide.html" ]; then
    cmake --build "$build" --target guide_shots guide dcp_responder -j "${TESSORA_JOBS:-4}"
fi
export TESSORA_DCP_RESPONDER=${TESSORA_DCP_RESPONDER:-$build/tests/dcp_responder}

left_out=()
if [ "$(id -u)" != 0 ]; then
    taken=()
    for shot in "${shots[@]}"; do
        if [[ $shot == *TFDeviceSearch* ]]; then left_out+=("${shot%% *}"); else taken+=("$shot"); fi
    done
    shots=("${taken[@]}")
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/workspace/LANGUAGE" "$work/pictures"
# The shipped languages, as a portable folder holds them.
cp "$build"/src/LANGUAGE/* "$work/workspace/LANGUAGE/"
run=("$build/tests/guide_shots" "$work/workspace" "$build/src/guide/guide.html" "$work/pictures" "${shots[@]}")
if [ $offscreen = 1 ]; then
    # A desktop's screen, not the offscreen platform's 800 x 600, on which a larger window would scroll.
    QT_QPA_PLATFORM="offscreen:configfile=$root/tests/support/ui/offscreen-desktop.json" "${run[@]}"
else
    command -v xvfb-run >/dev/null || { echo "$0: xvfb-run is missing (apt-get install xvfb xauth)" >&2; exit 1; }
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" "${run[@]}"
fi

# Every picture the guide shows must be one that was just made (or one left out above).
skipped_files=" ${left_out[*]} "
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
