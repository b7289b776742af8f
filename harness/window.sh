# The main window (part of harness.sh): the controls' places and the ways to work them, as a person
# would with the mouse and the keyboard, and what the window shows. window is the main window's id.
# Every place is in the client area's coordinates, as the layout gives them; the X window may hold
# more than the client area (find_client_area says where the client area lies in it).
#   find_client_area       sets client_left, client_top: the client area's origin in the X window
#   in_window X Y          prints the X window's coordinates of the client point X, Y
#   click_at X Y           a click at the client coordinates X, Y
#   type_tempo DIGITS      types DIGITS into the tempo field in place of its text
#   show_focus             makes Qt draw the keyboard focus from now on (launch_program does it)
#   start_run              clicks Start and waits until the run has begun
#   stop_run               clicks Stop and waits until the readout shows the run's tempo (shown)
#   wait_for_readout S     waits up to S seconds until the readout shows a tempo: sets shown
#   error_boxes            the program's visible windows other than the main window, one id a line
#   wait_for_error_boxes N waits up to 5 s until the program shows exactly N error boxes
#   dismiss_error_box ID   closes the error box ID with Enter on its OK button, as a user would

# The list's two fixed entries, "Alapértelmezett" and "PC hangszóró", as Wav.dat holds them
# (Windows-1250), for printf.
readonly DEFAULT_NAME='\x41\x6c\x61\x70\xe9\x72\x74\x65\x6c\x6d\x65\x7a\x65\x74\x74'
readonly SPEAKER_NAME='\x50\x43\x20\x68\x61\x6e\x67\x73\x7a\xf3\x72\xf3'

# Seconds after which a window left alone has let go of its sound device: it rests after
# audio/rest_seconds.txt (the keeper's kRestSeconds) with nothing asked for and no input, checked
# every 250 ms, closed on a thread of its own.
REST_SECONDS=$(tr -d '[:space:]' <"$(dirname "${BASH_SOURCE[0]}")/../audio/rest_seconds.txt")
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
# What a run's beginning changes: the readout (emptied) and the Stop button (it takes the focus).
readonly RUN_SIGN_AREA=238x30+174+150
# The Test button, which has the focus when the window comes.
readonly TEST_AREA=92x28+320+40
focus_shown=no
client_left=0
client_top=0

# Qt's X window is the client area itself; under Wine it is measured (wine.sh).
find_client_area() {
    client_left=0
    client_top=0
    [ "$platform" != wine ] || find_wine_client_area
}

in_window() {
    echo "$((client_left + $1)) $((client_top + $2))"
}

# An area WxH+X+Y of the client area as an area of the X window.
area_in_window() {
    local size="${1%%+*}" place="${1#*+}"
    echo "$size+$((client_left + ${place%%+*}))+$((client_top + ${place#*+}))"
}

click_at() {
    xdotool mousemove --window "$window" $(in_window "$1" "$2") click 1
}

# TEXT is digits. The first click and Ctrl+A select the field's whole text, which the first digit
# replaces. Each typed character moves the focus to Start, which follows the field in the tab
# order: Shift+Tab goes back to the field and End puts the caret after its text. Keys, not clicks:
# a second click on the field would come as a double click. All in one xdotool call, in order,
# the digits as key names: xdotool's "type" remaps the keyboard as it goes, and sent in one go
# with other keys it reached the program as other keys.
type_tempo() {
    local text="$1" i
    local steps=(mousemove --window "$window" $(in_window "$TEMPO_X" "$TEMPO_Y") click 1 key --clearmodifiers ctrl+a)
    for ((i = 0; i < ${#text}; i++)); do
        [ "$i" -eq 0 ] || steps+=(shift+Tab End)
        steps+=("${text:i:1}")
    done
    xdotool "${steps[@]}"
}

# A fingerprint of the pixels of the area WxH+X+Y of the window.
area_print() {
    import -window "$window" -crop "$(area_in_window "$1")" +repage ppm:- 2>/dev/null | md5sum
}

area_changed_from() {
    [ "$(area_print "$1")" != "$2" ]
}

# Qt draws the focus only once the keyboard has moved it in the window. With the focus where the
# window puts it at first, on Test, Tab and Shift+Tab (the pointer resting on the window, so that
# it has the keyboard) move it to the tempo field and back, far from the controls a run changes;
# Test then shows its focus, the sign that both keys were taken.
show_focus() {
    if [ "$platform" = wine ]; then
        # Wine's controls draw the focus from the start.
        focus_shown=yes
        return
    fi
    local before
    before=$(area_print "$TEST_AREA")
    xdotool mousemove --window "$window" $(in_window 100 250) key --clearmodifiers Tab key --clearmodifiers shift+Tab
    if wait_until 5 area_changed_from "$TEST_AREA" "$before"; then focus_shown=yes; else focus_shown=no; fi
}

start_run() {
    [ "$focus_shown" = yes ] || fail "a run's beginning cannot be seen: the focus was not shown at launch"
    local before
    before=$(area_print "$RUN_SIGN_AREA")
    click_at "$START_X" "$START_Y"
    wait_until 10 area_changed_from "$RUN_SIGN_AREA" "$before" ||
        fail "no run began on Start (neither the readout nor the Stop button changed)"
}

stop_run() {
    click_at "$STOP_X" "$STOP_Y"
    wait_for_readout 10 || fail "the readout shows no tempo after Stop"
}

# Reads the readout off the screen into shown; returns 1 while it shows none. Under Wine the
# readout's own text is read from the control (its face there is not the one read_readout knows).
read_shown_readout() {
    if [ "$platform" = wine ]; then
        shown=$(control_text_at "$READOUT_X" "$READOUT_Y")
        [ -n "$shown" ]
        return
    fi
    import -window "$window" "$work/window.png" 2>/dev/null &&
        shown=$("$(harness_tool read_readout)" "$work/window.png" "$READOUT_X" "$READOUT_Y" 2>/dev/null)
}

wait_for_readout() {
    shown=""
    wait_until "$1" read_shown_readout
}

error_boxes() {
    xdotool search --onlyvisible --pid "$app_pid" --name . 2>/dev/null | grep -vx "$window"
}

error_box_count_is() {
    [ "$(error_boxes | grep -c .)" -eq "$1" ]
}

wait_for_error_boxes() {
    wait_until 5 error_box_count_is "$1"
}

dismiss_error_box() {
    xdotool mousemove --window "$1" 20 20 key --clearmodifiers Return
}
