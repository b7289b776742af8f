#!/usr/bin/env bash
# The real window at a display scale of 200 % (QT_SCALE_FACTOR=2) beside the same window at 100 %:
# the X window is the layout's 444 x 278 at twice the pixels, at twice its place; on the screen
# every framed control's edges are at twice the layout's places, and the headings' texts are twice
# as wide and as tall as at 100 %.
# Usage: scale_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -euo pipefail
source "$(dirname "$0")/../../harness/harness.sh"

# A screen with room for the window at 200 %, as a display at that scale has.
xvfb_screen=2048x1536
begin_e2e "$1" convert import

# The framed controls (list, fields, spinner, buttons) and the headings, in client coordinates at
# 100 %: left, top, width, height.
readonly FRAMED="\
24 40 121 185
168 40 129 28
168 108 49 32
217 108 24 32
320 40 92 28
320 112 92 28
320 152 92 28
320 192 92 28"
readonly HEADINGS="\
26 16 108 16
170 16 68 16
168 86 32 16"

# The colour of each point "X Y" read from standard input, in the screenshot $1.
pixels_at() {
    local format=""
    while read -r x y; do format+="%[pixel:p{$x,$y}]\n"; done
    convert "$1" -format "$format" info:
}

# The extent "W H" of what is drawn in the area WxH+X+Y of the screenshot $1, the face trimmed.
ink_in() {
    convert "$1" -crop "$2" +repage -fuzz 10% -trim -format '%w %h' info:
}

shoot() {
    local factor=$1 shot=$2 last="" capture
    new_program_folder "scale-$factor" with-sounds
    QT_SCALE_FACTOR=$factor launch_program
    # Painted: two captures in a row are the same.
    for _ in $(seq 50); do
        capture=$(import -window "$window" ppm:- 2>/dev/null | md5sum)
        [ "$capture" != "$last" ] || break
        last=$capture
        sleep 0.1
    done
    import -window "$window" "$shot" 2>/dev/null || fail "no screenshot at $factor"
    geometry=$(xdotool getwindowgeometry "$window")
}

shoot 1 "$work/at-100.png"
click_at "$EXIT_X" "$EXIT_Y"
expect_clean_end

shoot 2 "$work/at-200.png"
echo "$geometry"
grep -q "Position: 386,220" <<<"$geometry" || fail "at 200 % the window is not at 386,220"
grep -q "Geometry: 888x556" <<<"$geometry" || fail "at 200 % the window is not 888x556"

# Each framed control's four edges (the sides a quarter down, clear of the gap between the
# spinner's arrows): on the edge the control's frame, just
# outside it the window's face (or, between the tempo field and its spinner, the other control).
# A layout pixel is the 2 x 2 device pixels from twice its coordinates; a frame's line may be
# drawn one device pixel thin, in the first of them.
face=$(echo "4 4" | pixels_at "$work/at-200.png")
edges=0
while read -r x y w h; do
    mx=$((x + w / 2)) my=$((y + h / 4))
    mapfile -t colours < <(pixels_at "$work/at-200.png" <<EOF
$((2 * x)) $((2 * my))
$((2 * (x - 1))) $((2 * my))
$((2 * (x + w - 1))) $((2 * my))
$((2 * (x + w))) $((2 * my))
$((2 * mx)) $((2 * y))
$((2 * mx)) $((2 * (y - 1)))
$((2 * mx)) $((2 * (y + h - 1)))
$((2 * mx)) $((2 * (y + h)))
EOF
    )
    for i in 0 2 4 6; do
        [ "${colours[i]}" != "$face" ] ||
            fail "at 200 % no edge $((i / 2)) of the control laid out at $x,$y ${w}x$h (the face there)"
        # The tempo field's right edge adjoins the spinner, and the spinner's left the field.
        if ! { [ "$x" -eq 168 ] && [ "$w" -eq 49 ] && [ "$i" -eq 2 ]; } &&
            ! { [ "$x" -eq 217 ] && [ "$i" -eq 0 ]; }; then
            [ "${colours[i + 1]}" = "$face" ] ||
                fail "at 200 % the control laid out at $x,$y ${w}x$h reaches past its edge $((i / 2)) (${colours[i + 1]})"
        fi
        edges=$((edges + 1))
    done
done <<<"$FRAMED"

# The headings: their texts twice as large, inside their places at twice the layout's.
while read -r x y w h; do
    read -r w1 h1 <<<"$(ink_in "$work/at-100.png" "$((w + 10))x$h+$x+$y")"
    read -r w2 h2 <<<"$(ink_in "$work/at-200.png" "$((2 * w + 20))x$((2 * h))+$((2 * x))+$((2 * y))")"
    [ "$((w2 - 2 * w1))" -ge -3 ] && [ "$((w2 - 2 * w1))" -le 3 ] &&
        [ "$((h2 - 2 * h1))" -ge -3 ] && [ "$((h2 - 2 * h1))" -le 3 ] ||
        fail "the heading at $x,$y is drawn ${w1}x$h1 at 100 % and ${w2}x$h2 at 200 %"
    echo "heading at $x,$y: ${w1}x$h1 at 100 %, ${w2}x$h2 at 200 %"
done <<<"$HEADINGS"

click_at "$((2 * EXIT_X))" "$((2 * EXIT_Y))"
expect_clean_end
echo "ok: at 200 % the window 888x556 at 386,220, $edges edges at twice the layout's places, the headings drawn at twice the size"
echo "PASS"
