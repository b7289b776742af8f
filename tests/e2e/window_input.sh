# Sourced by the scripts that drive the real main window with xdotool (end-to-end tests and
# benchmarks): the controls' places in the window and the ways to work them. The caller sets
# window to the main window's id.

# The list's two fixed entries, "Alapértelmezett" and "PC hangszóró", as Wav.dat holds them
# (Windows-1250), for printf.
readonly DEFAULT_NAME='\x41\x6c\x61\x70\xe9\x72\x74\x65\x6c\x6d\x65\x7a\x65\x74\x74'
readonly SPEAKER_NAME='\x50\x43\x20\x68\x61\x6e\x67\x73\x7a\xf3\x72\xf3'

# Seconds after which a window left alone has let go of its sound device: it rests after
# audio/rest_seconds.txt (the keeper's kRestSeconds) with nothing asked for and no input, checked
# every 250 ms, closed on a thread of its own.
REST_SECONDS=$(tr -d '[:space:]' <"$(dirname "${BASH_SOURCE[0]}")/../../audio/rest_seconds.txt")
readonly REST_SECONDS
readonly RESTED_AFTER_SECONDS=$((REST_SECONDS + 3))

# Client coordinates of the buttons' centres.
readonly START_X=366 START_Y=126 STOP_X=366 STOP_Y=166 EXIT_X=366 EXIT_Y=206 TEST_X=366 TEST_Y=54
# The right end of the tempo field's text area: a click there puts the caret after the text.
readonly TEMPO_X=212 TEMPO_Y=124
# The readout's top left corner, where read_readout looks for the caption.
readonly READOUT_X=174 READOUT_Y=150
# The spinner's upper arrow, and a point inside the sound list.
readonly SPIN_UP_X=229 SPIN_UP_Y=116 LIST_X=60 LIST_Y=60
# The list's last entry, "PC hangszóró", with the shipped sounds listed above it.
readonly SPEAKER_ENTRY_X=60 SPEAKER_ENTRY_Y=112

click_at() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
}

# Types $1 into the tempo field in place of its text. Each typed character moves the focus to
# Start, so the field is clicked again before every character: the first click and Ctrl+A select
# the whole text, which the first character replaces; each later click at the right end of the
# field puts the caret after the text, and End makes sure of it.
type_tempo() {
    local text="$1" i
    for ((i = 0; i < ${#text}; i++)); do
        click_at "$TEMPO_X" "$TEMPO_Y"
        sleep 0.2
        if [ "$i" -eq 0 ]; then
            xdotool key --clearmodifiers ctrl+a
        else
            xdotool key --clearmodifiers End
        fi
        xdotool type --delay 50 "${text:i:1}"
        sleep 0.2
    done
}

# The program's visible windows other than the main window (its error boxes), one id a line.
error_boxes() {
    xdotool search --onlyvisible --pid "$app_pid" --name . 2>/dev/null | grep -vx "$window"
}

# Waits up to 5 s until the program shows exactly $1 error boxes.
wait_for_error_boxes() {
    local waited
    for waited in $(seq 50); do
        [ "$(error_boxes | grep -c .)" -eq "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# Closes the error box $1 with Enter on its OK button, as a user would.
dismiss_error_box() {
    xdotool mousemove --window "$1" 20 20
    xdotool key --clearmodifiers Return
}
