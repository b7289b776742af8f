#!/usr/bin/env bash
# Takes a screenshot of the running main window on a virtual display (Xvfb) and saves it as
# docs/screenshot.png, or for the Windows build's tambrix.exe (under Wine, which shows the client
# area alone: no window manager draws a frame) as docs/screenshot-wine.png. With --scales, three
# screenshots at the display scales of 100, 150 and 200 % side by side, as docs/scale-linux.png
# (QT_SCALE_FACTOR 1, 1.5, 2) or docs/scale-windows.png (the Wine prefix's LogPixels 96, 144,
# 192, put back afterwards). Builds the program first unless an executable is given:
#   bash scripts/screenshot.sh [--scales] [path/to/tambrix or path/to/tambrix.exe]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"

scales=no
if [ "${1:-}" = --scales ]; then
    scales=yes
    shift
fi
# Kept apart from the harness's own `binary`, which sourcing the harness clears.
executable="${1:-}"
if [ -z "$executable" ]; then
    bash scripts/build.sh default
    executable="$root/build/tambrix"
fi

source "$root/harness/harness.sh"
# Room for the window at 200 %.
[ "$scales" = no ] || xvfb_screen=2048x1536
use_build "$executable"
open_work_folder
start_xvfb || fail "no virtual display could be started (Xvfb)"

# Painted: two captures in a row are the same.
last_capture=""
painted() {
    local capture
    capture=$(import -window "$window" ppm:- 2>/dev/null | md5sum)
    [ "$capture" = "$last_capture" ] || { last_capture="$capture"; return 1; }
}

# The program from a folder of its own, with the sounds that ship beside it so the list shows
# them, shot into $1 once painted; then ended.
shoot() {
    new_program_folder "program-$(basename "$1" .png)" with-sounds
    SDL_AUDIODRIVER=dummy launch_program
    last_capture=""
    wait_until 5 painted || fail "the window kept changing"
    import -window "$window" "$1"
    stop_program
    [ "$platform" != wine ] || wait_until 10 wine_programs_gone || true
}

# Under Wine a program's windows go a moment after the process is killed.
wine_programs_gone() {
    ! xdotool search --onlyvisible --name '^Tambrix ' >/dev/null 2>&1
}

mkdir -p docs
if [ "$scales" = no ]; then
    shot=docs/screenshot.png
    [ "$platform" != wine ] || shot=docs/screenshot-wine.png
    shoot "$root/$shot"
    echo "Saved $shot"
    exit 0
fi

shots=()
if [ "$platform" = wine ]; then
    shot=docs/scale-windows.png
    extra_cleanup=restore_display_dpi
    for dpi in 96 144 192; do
        set_display_dpi "$dpi"
        shoot "$work/dpi-$dpi.png"
        shots+=("$work/dpi-$dpi.png")
    done
else
    shot=docs/scale-linux.png
    for factor in 1 1.5 2; do
        QT_SCALE_FACTOR=$factor shoot "$work/factor-$factor.png"
        shots+=("$work/factor-$factor.png")
    done
fi
# Side by side, top-aligned, with a margin of the page's white around each.
convert "${shots[@]}" -bordercolor white -border 8 -background white -gravity north +append "$shot"
echo "Saved $shot"
