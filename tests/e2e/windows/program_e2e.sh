#!/usr/bin/env bash
# The Windows build, tambrix.exe, under Wine on Xvfb, driven with xdotool as a person would, each
# case from a program folder of its own: the window and its twelve controls at the layout's
# places (as the program reports them and as the screen shows them), Alt+S and Alt+L running the
# metronome and the readout after it, Alt+K, the close box, Alt+F4 and a log-off writing Wav.dat
# byte for byte, a Test beat heard through a PulseAudio null sink, a close and a log-off that
# cannot write a read-only Wav.dat (the error box, the window stays, a later close saves), and the
# sound list in name order. The controls' places, states and texts are read by the Windows helper
# harness_controls_report.exe; the beats are counted by the Linux build's harness_recording_onsets.
#
# Usage: program_e2e.sh <tambrix.exe of the Windows build>
# The Linux build's helpers come from build/ beside the Windows build, or TAMBRIX_LINUX_BUILD.
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../../harness/harness.sh"

begin_e2e "$1" cmp od import convert pactl parec pulseaudio
harness_tool recording_onsets >/dev/null
start_pulse_sink "$work" || fail "no PulseAudio server"
# SDL's Windows output, which Wine's PulseAudio driver takes to the null sink.
export SDL_AUDIODRIVER="$program_audio_driver"
export XDG_RUNTIME_DIR="$work/run"

# The layout, in client coordinates: class, left, top, width, height, text. A label's width follows
# its text (within a few pixels of the layout's); every other size stands.
readonly LAYOUT="\
Static 26 16 108 16 Hangfájlok (*.wav)
Static 170 16 68 16 Kiválasztva
Static 168 86 32 16 Tamb
Static 174 150 0 16
ListBox 24 40 121 185
Edit 168 40 129 28 Alapértelmezett
Button 320 40 92 28 &Teszt
Edit 168 108 49 32 90
msctls_updown32 217 108 24 32
Button 320 112 92 28 &Start
Button 320 152 92 28 Á&llj
Button 320 192 92 28 &Kilépés"

# The report's line for the control of class $1 at $2, $3 (letter case of the class ignored).
control_line() {
    awk -v class="$1" -v x="$2" -v y="$3" \
        '$1 == "control" && tolower($2) == tolower(class) && $3 == x && $4 == y' <<<"$report"
}

# The text of the control that has the keyboard focus.
focused_text() {
    window_report | awk '$1 == "control" && $7 ~ /f$/ { print }' | cut -d' ' -f8-
}

focus_is_on() {
    [ "$(focused_text)" = "$1" ]
}

# "R G B" of each client point "X Y" read from standard input, off the screenshot $1 of the X
# window, whose client area starts at client_left, client_top.
pixels_at() {
    local points
    points=$(awk -v l="$client_left" -v t="$client_top" '{ print $1 + l "," $2 + t }')
    convert "$1" -depth 8 txt:- | awk -v want="$points" '
        BEGIN { n = split(want, list, "\n"); for (i = 1; i <= n; i++) wanted[list[i]] = 1 }
        { key = $1; sub(/:$/, "", key) }
        key in wanted { colour = $2; gsub(/[()]/, "", colour); split(colour, c, ","); got[key] = c[1] " " c[2] " " c[3] }
        END { for (i = 1; i <= n; i++) print got[list[i]] }'
}

# For each framed control of the layout, the middle of each of its four edges as "X Y" pairs: a
# point on the edge, then the point just outside it, or "-" where that point lies in another
# control (the spinner adjoins the tempo field).
edge_points() {
    awk '$1 != "Static" { n++; x[n] = $2; y[n] = $3; w[n] = $4; h[n] = $5 }
        function taken(px, py,   j) {
            for (j = 1; j <= n; j++)
                if (px >= x[j] && px < x[j] + w[j] && py >= y[j] && py < y[j] + h[j]) return 1
            return 0
        }
        function edge(ex, ey, ox, oy) { print ex, ey, (taken(ox, oy) ? "-" : ox " " oy) }
        END {
            for (i = 1; i <= n; i++) {
                mx = x[i] + int(w[i] / 2); my = y[i] + int(h[i] / 2)
                edge(x[i], my, x[i] - 1, my); edge(x[i] + w[i] - 1, my, x[i] + w[i], my)
                edge(mx, y[i], mx, y[i] - 1); edge(mx, y[i] + h[i] - 1, mx, y[i] + h[i])
            }
        }' <<<"$LAYOUT"
}

case_layout() {
    new_program_folder layout with-sounds
    launch_program
    report=$(window_report)
    grep -qx "window 193 110 444 278" <<<"$report" ||
        fail "the window is not at 193,110 in 444x278: $(grep '^window' <<<"$report")"
    local class x y w h text line got_w got_h got_text found=0
    while read -r class x y w h text; do
        line=$(control_line "$class" "$x" "$y")
        [ -n "$line" ] || fail "no $class at $x,$y; the window holds:
$(grep '^control' <<<"$report")"
        read -r _ _ _ _ got_w got_h _ got_text <<<"$line"
        if [ "$class" = Static ]; then
            [ "$got_h" -eq "$h" ] && [ "$got_w" -ge $((w - 5)) ] && [ "$got_w" -le $((w + 5)) ] ||
                fail "the label '$text' at $x,$y is ${got_w}x$got_h, not ${w}x$h (width within 5)"
        else
            [ "$got_w" -eq "$w" ] && [ "$got_h" -eq "$h" ] ||
                fail "the $class at $x,$y is ${got_w}x$got_h, not ${w}x$h"
        fi
        [ "$class" = ListBox ] || [ "$class" = msctls_updown32 ] || [ "$got_text" = "$text" ] ||
            fail "the $class at $x,$y says '$got_text', not '$text'"
        found=$((found + 1))
    done <<<"$LAYOUT"
    [ "$found" -eq 12 ] || fail "$found controls of the layout's 12 found"
    focus_is_on "&Teszt" || fail "the focus is on '$(focused_text)', not on Test, when the window comes"

    # What the screen shows: every framed control's outer edge is where the layout puts it. Just
    # outside each edge is the window's face, on the edge itself the control's frame.
    import -window "$window" "$work/layout.png" 2>/dev/null || fail "no screenshot of the window"
    [ -z "${WINE_SCREENSHOT:-}" ] || cp "$work/layout.png" "$WINE_SCREENSHOT"
    local face edges=0 on_x on_y out_x out_y on_colour out_colour
    face=$(printf '5 5\n' | pixels_at "$work/layout.png")
    local -a edge_list colours
    mapfile -t edge_list < <(edge_points)
    mapfile -t colours < <(for line in "${edge_list[@]}"; do
        read -r on_x on_y out_x out_y <<<"$line"
        echo "$on_x $on_y"
        [ "$out_x" = - ] && echo "5 5" || echo "$out_x $out_y"
    done | pixels_at "$work/layout.png")
    for line in "${edge_list[@]}"; do
        read -r on_x on_y out_x _ <<<"$line"
        on_colour=${colours[2 * edges]} out_colour=${colours[2 * edges + 1]}
        [ "$on_colour" != "$face" ] && [ "$out_colour" = "$face" ] ||
            fail "the screen shows no control's edge at client $on_x,$on_y (on it: $on_colour, outside: $out_colour, the window's face: $face)"
        edges=$((edges + 1))
    done
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    echo "ok [$case_name]: the window at 193,110 in 444x278, its 12 controls at their places, $edges edges on the screen where the layout puts them"
}

# Alt+S starts a run at the start-up tempo (90), which moves the focus to Stop; Alt+L stops it and
# the readout shows the tempo kept (at most 90, less under load, never the empty start).
case_accelerators_and_readout() {
    new_program_folder keys with-sounds
    launch_program
    [ -z "$(control_text_at "$READOUT_X" "$READOUT_Y")" ] || fail "the readout shows a tempo before a run"
    xdotool mousemove --window "$window" $(in_window 100 250) key --clearmodifiers alt+s
    wait_until 10 focus_is_on "Á&llj" || fail "Alt+S began no run (the focus is on '$(focused_text)')"
    observe_for 2.5 # four beats at 90 per minute
    xdotool key --clearmodifiers alt+l
    wait_for_readout 10 || fail "the readout shows no tempo after Alt+L"
    awk -v t="$shown" 'BEGIN { exit !(t > 72 && t <= 90) }' ||
        fail "the readout shows $shown after a run at 90 per minute"
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    expect_file "${DEFAULT_NAME}\r\n90\r\n"
    echo "ok [$case_name]: Alt+S ran the metronome, Alt+L stopped it, the readout showed $shown"
}

# Alt+K on a first start, and on a start from a file with LF line ends: Wav.dat afterwards, byte
# for byte (Windows-1250, CR LF).
case_alt_k_saves() {
    local seeded expected
    while IFS='|' read -r seeded expected; do
        new_program_folder "alt-k-${#seeded}" with-sounds
        [ -z "$seeded" ] || write_settings "$seeded"
        launch_program
        xdotool mousemove --window "$window" $(in_window 100 250) key --clearmodifiers alt+k
        expect_clean_end
        expect_file "$expected"
    done <<EOF
|${DEFAULT_NAME}\r\n90\r\n
${SPEAKER_NAME}\n200\n|${SPEAKER_NAME}\r\n200\r\n
EOF
    echo "ok [$case_name]: Alt+K ended the program and wrote Wav.dat byte for byte, from no file and from a saved one"
}

# The other ways of closing, each from a file with LF line ends that it rewrites with CR LF: the
# close box (a window manager's close request, which Wine gives the window as WM_CLOSE), Alt+F4,
# and a log-off.
case_ways_of_closing() {
    local way
    for way in close-box alt-f4 log-off; do
        new_program_folder "$way" with-sounds
        write_settings "${SPEAKER_NAME}\n200\n"
        launch_program
        case "$way" in
        close-box) "$(harness_tool close_window)" "$window" || fail "the window takes no close request" ;;
        alt-f4) xdotool mousemove --window "$window" $(in_window 100 250) key --clearmodifiers alt+F4 ;;
        log-off) end_session || fail "the program refused the log-off" ;;
        esac
        expect_clean_end
        expect_file "${SPEAKER_NAME}\r\n200\r\n"
    done
    echo "ok [$case_name]: the close box, Alt+F4 and a log-off each wrote Wav.dat and ended the program"
}

# The device opens alongside the window; one Test is one beat in the recording of the null sink.
case_test_beat_heard() {
    start_sink_recorder "$work/test-beat.raw" || fail "the sink cannot be recorded"
    new_program_folder test-beat with-sounds
    launch_program
    stream_open() { [ "$(program_streams)" -ge 1 ]; }
    wait_until 10 stream_open || fail "the program opened no stream on the sound server"
    click_at "$TEST_X" "$TEST_Y"
    wait_for_onsets "$work/test-beat.raw" 1 10 || fail "the Test beat was not heard"
    observe_for 1
    [ "$(count_onsets "$work/test-beat.raw")" -eq 1 ] ||
        fail "one Test gave $(count_onsets "$work/test-beat.raw") beats in the recording"
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    echo "ok [$case_name]: one Test, one beat recorded from the null sink"
}

# Wav.dat with the read-only attribute: Exit shows the error box with the file error's text, the
# window stays and the file is as it was; a log-off is refused the same way; once the attribute is
# cleared, the next Exit saves.
case_read_only_error_box() {
    new_program_folder read-only with-sounds
    write_settings "${SPEAKER_NAME}\n200\n"
    set_read_only "$folder/Wav.dat" on
    launch_program
    exit_is_refused
    local texts
    texts=$(error_box_texts)
    grep -qx "File access denied." <<<"$texts" || fail "the error box says: $texts"
    dismiss_refused_close "${SPEAKER_NAME}\n200\n"
    # A log-off meets the same refusal: the box again, the session's end refused, the window kept.
    end_session &
    local session=$!
    wait_for_error_boxes 1 || fail "no error box at a log-off with a read-only Wav.dat"
    dismiss_error_box "$(error_boxes)"
    wait "$session" && fail "the program let the session end although Wav.dat could not be written"
    xdotool search --onlyvisible --pid "$app_pid" --name '^Tambrix ' >/dev/null ||
        fail "the main window went away after the refused log-off"
    set_read_only "$folder/Wav.dat" off
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    expect_file "${SPEAKER_NAME}\r\n200\r\n"
    echo "ok [$case_name]: Exit and a log-off each showed the error box (\"File access denied.\") and kept the window; the next Exit saved"
}

# A sound folder whose names test the order: letters count without their case, so '_' comes after
# them and the digits before; a non-ASCII letter comes after every ASCII one; a folder named like
# a sound is listed as on Linux; other endings are not.
case_sound_list_order() {
    new_program_folder list-order
    mkdir -p "$folder/Hangok/Mappa.wav"
    local name
    for name in b.wav A.wav _x.wav 9.wav 10.wav a_b.wav ab.wav Z.WAV é.wav notes.txt x.wave; do
        cp "$hangok/$(ls "$hangok" | head -n 1)" "$folder/Hangok/$name"
    done
    launch_program
    local listed expected
    listed=$(window_report | sed -n 's/^item [0-9]* [01] //p' | paste -sd'|')
    expected="Alapértelmezett|10.wav|9.wav|A.wav|ab.wav|a_b.wav|b.wav|Mappa.wav|Z.WAV|_x.wav|é.wav|PC hangszóró"
    [ "$listed" = "$expected" ] || fail "the list holds $listed, expected $expected"
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    echo "ok [$case_name]: the sound list in name order: $listed"
}

run_cases case_layout case_accelerators_and_readout case_alt_k_saves case_ways_of_closing \
    case_test_beat_heard case_read_only_error_box case_sound_list_order
