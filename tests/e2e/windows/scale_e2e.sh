#!/usr/bin/env bash
# tambrix.exe under Wine at the display scales of 100, 125, 150 and 200 % (the prefix's LogPixels
# at 96, 120, 144 and 192, put back afterwards): the window's frame is the layout's 444 x 278 at
# the scale, its client area holds every control without scroll bars, the twelve controls sit at
# their scaled places, and no text is cut (each text's extent in its control's font, at the
# scale, fits inside the control's frame). Also the display-scale settings of the program's
# manifest, as the system reads them. The places and texts are read by harness_controls_report.exe.
#
# Usage: scale_e2e.sh <tambrix.exe of the Windows build>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../../harness/harness.sh"

# A screen with room for the window at 200 %, as a display at that scale has.
xvfb_screen=2048x1536
begin_e2e "$1"
extra_cleanup=restore_display_dpi
# Noted here, outside the cases' subshells, so that the end of the script puts it back.
set_display_dpi 96

# The layout at 96 DPI, in client coordinates: class, left, top, width, height, the font's
# character height, the inset of the text within the control's frame (each side), text. A label's
# width follows its text.
readonly LAYOUT="\
Static 26 16 108 16 13 0 Hangfájlok (*.wav)
Static 170 16 68 16 13 0 Kiválasztva
Static 168 86 32 16 13 0 Tamb
Static 174 150 0 16 13 0
ListBox 24 40 121 185 13 3
Edit 168 40 129 28 16 3 Alapértelmezett
Button 320 40 92 28 13 3 &Teszt
Edit 168 108 49 32 19 3 90
msctls_updown32 217 108 24 32 0 0
Button 320 112 92 28 13 3 &Start
Button 320 152 92 28 13 3 Á&llj
Button 320 192 92 28 13 3 &Kilépés"

# A layout length at the case's DPI, rounded as Windows' MulDiv rounds.
scaled() {
    echo $((($1 * dpi + 48) / 96))
}

# The report's line for the control of class $1 at $2, $3 (letter case of the class ignored).
control_line() {
    awk -v class="$1" -v x="$2" -v y="$3" \
        '$1 == "control" && tolower($2) == tolower(class) && $3 == x && $4 == y' <<<"$report"
}

# The text as a control shows it: a button's "&" marks the accelerator and is not drawn.
shown_text() {
    if [ "$1" = Button ]; then sed 's/&\(.\)/\1/g' <<<"$2"; else echo "$2"; fi
}

check_scale() {
    dpi=$1
    set_display_dpi "$dpi"
    new_program_folder "dpi-$dpi" with-sounds
    launch_program
    report=$(window_report)

    local expected_window
    expected_window="window $(scaled 193) $(scaled 110) $(scaled 444) $(scaled 278)"
    grep -qx "$expected_window" <<<"$report" ||
        fail "at $dpi DPI the frame is '$(grep '^window' <<<"$report")', not '$expected_window'"
    local client_w client_h area_w area_h
    read -r _ _ _ client_w client_h <<<"$(grep '^client' <<<"$report")"
    read -r _ _ _ _ area_w area_h _ <<<"$(grep '^control TambrixClientArea' <<<"$report")"
    # The controls' area grows past the client area only when scroll bars are needed.
    [ "$area_w" = "$client_w" ] && [ "$area_h" = "$client_h" ] ||
        fail "at $dpi DPI the controls need ${area_w}x$area_h of a client area of ${client_w}x$client_h"
    # The frame less the system's caption and borders at that scale: within 2 % of the scaled
    # client area of 96 DPI (436 x 251 under Wine).
    awk -v w="$client_w" -v h="$client_h" -v s="$dpi" 'BEGIN {
            ew = 436 * s / 96; eh = 251 * s / 96
            exit !(w >= ew * 0.98 && w <= ew * 1.02 && h >= eh * 0.98 && h <= eh * 1.02) }' ||
        fail "at $dpi DPI the client area is ${client_w}x$client_h, not the scaled 436x251"

    local class x y w h font inset text line got_w got_h got_text sx sy sw sh found=0
    local -a measure=() boxes=()
    while read -r class x y w h font inset text; do
        sx=$(scaled "$x") sy=$(scaled "$y") sw=$(scaled "$w") sh=$(scaled "$h")
        line=$(control_line "$class" "$sx" "$sy")
        [ -n "$line" ] || fail "at $dpi DPI no $class at $sx,$sy (the layout's $x,$y); the window holds:
$(grep '^control' <<<"$report")"
        read -r _ _ _ _ got_w got_h _ got_text <<<"$line"
        if [ "$class" = Static ]; then
            # A label is as tall as laid out, or as its text's line when that is more.
            [ "$got_h" -ge "$sh" ] && [ "$got_w" -ge $((sw - $(scaled 5))) ] &&
                [ "$got_w" -le $((sw + $(scaled 5))) ] ||
                fail "at $dpi DPI the label '$text' is ${got_w}x$got_h, not ${sw}x$sh"
        else
            [ "$got_w" -eq "$sw" ] && [ "$got_h" -eq "$sh" ] ||
                fail "at $dpi DPI the $class at $sx,$sy is ${got_w}x$got_h, not ${sw}x$sh"
        fi
        found=$((found + 1))
        [ "$font" -gt 0 ] || continue
        local -a texts=("$got_text")
        # The list's texts are its entries: the program's own and the shipped sounds' names.
        [ "$class" != ListBox ] || mapfile -t texts < <(sed -n 's/^item [0-9]* [01] //p' <<<"$report")
        local each
        for each in "${texts[@]}"; do
            [ -n "$each" ] || continue
            each=$(shown_text "$class" "$each")
            measure+=("$(scaled "$font")" "$each")
            boxes+=("$class|$each|$((got_w - 2 * $(scaled "$inset")))|$((got_h - 2 * $(scaled "$inset")))")
        done
    done <<<"$LAYOUT"
    [ "$found" -eq 12 ] || fail "at $dpi DPI $found controls of the layout's 12 found"

    local -a extents
    mapfile -t extents < <(run_windows_tool controls_report extent "${measure[@]}" 2>/dev/null | tr -d '\r')
    [ "${#extents[@]}" -eq "${#boxes[@]}" ] || fail "the helper measured ${#extents[@]} of ${#boxes[@]} texts"
    local i ext_w ext_h box_w box_h fitted=""
    for i in "${!boxes[@]}"; do
        IFS='|' read -r class text box_w box_h <<<"${boxes[i]}"
        read -r _ ext_w ext_h <<<"${extents[i]}"
        [ "$ext_w" -le "$box_w" ] && [ "$ext_h" -le "$box_h" ] ||
            fail "at $dpi DPI the $class's text '$text' takes ${ext_w}x$ext_h, more than the ${box_w}x$box_h inside its frame"
        fitted+=" $class '$text' ${ext_w}x$ext_h in ${box_w}x$box_h;"
    done
    echo "at $dpi DPI:$fitted"
    xdotool mousemove --window "$window" $(in_window "$(scaled 100)" "$(scaled 250)") key --clearmodifiers alt+k
    expect_clean_end
    echo "ok [$case_name]: at $dpi DPI the frame $(cut -d' ' -f2- <<<"$expected_window"), the client area ${client_w}x$client_h, 12 controls at their scaled places, ${#boxes[@]} texts inside their frames"
}

case_100_percent() { check_scale 96; }
case_125_percent() { check_scale 120; }
case_150_percent() { check_scale 144; }
case_200_percent() { check_scale 192; }

# Per-monitor awareness, version 2 then 1, for the systems that know it; dpiAware for the older.
case_manifest() {
    local settings
    settings=$(run_windows_tool controls_report awareness "$(program_path "$binary")" 2>/dev/null | tr -d '\r') ||
        fail "tambrix.exe carries no manifest"
    grep -qx "dpiAwareness PerMonitorV2, PerMonitor" <<<"$settings" &&
        grep -qx "dpiAware true/pm" <<<"$settings" || fail "the manifest's display-scale settings are: $settings"
    echo "ok [$case_name]: the manifest gives $(paste -sd';' <<<"$settings")"
}

run_cases case_manifest case_100_percent case_125_percent case_150_percent case_200_percent
