#!/usr/bin/env bash
# scripts/install.sh as a user runs it, into a temporary home whose path holds a space and a "$"
# (which the desktop entry's Exec line must quote): the files it lays out, both validators clean
# on them, the entry's command starting the installed program, which writes Wav.dat in its own
# folder; an install again over a running program, over the user's Wav.dat and added sound and
# over an older install; and an uninstall that leaves exactly the user's files.
# Usage: install_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../harness/harness.sh"
install_script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/install.sh"

begin_e2e "$1" desktop-file-validate appstreamcli identify cmake

readonly ICON_SIZES="16 22 24 32 48 64 128 256"

# A fresh home for the case: data, the user's data folder; XDG_DATA_HOME as the case sets it.
new_home() {
    export HOME="$work/$case_name/home \$dir"
    mkdir -p "$HOME"
    data="${XDG_DATA_HOME:-$HOME/.local/share}"
    folder="$data/tambrix"
}

run_install() {
    (cd "$HOME" && bash "$install_script" --build "$build" "$@") >"$work/install.log" 2>&1 ||
        fail "install.sh $* failed: $(cat "$work/install.log")"
}

# The files under the data folder, one a line, relative to it.
files_under() {
    (cd "$1" && find . -mindepth 1 "${@:2}" -printf '%P\n' | LC_ALL=C sort)
}

expect_files() {
    local listed
    listed="$(files_under "$data" ! -type d)"
    [ "$listed" = "$1" ] || fail "the data folder holds:"$'\n'"$listed"$'\n'"expected:"$'\n'"$1"
}

# What one install lays out, for the id that its desktop entry is named for.
installed_files() {
    local size sound
    {
        echo "applications/$1.desktop"
        for size in $ICON_SIZES; do echo "icons/hicolor/${size}x${size}/apps/$1.png"; done
        echo "metainfo/$1.metainfo.xml"
        echo "tambrix/.installed-files"
        for sound in "$hangok"/*.wav; do echo "tambrix/Hangok/$(basename "$sound")"; done
        echo "tambrix/tambrix"
    } | LC_ALL=C sort
}

# The entry's Exec line run as a desktop's launcher runs it: the value's own escapes undone (\\),
# then the command line's quoting, whose escapes within double quotes are the shell's, and %% read
# as %. It starts from the home folder, so the program must find its folder by itself.
launch_from_entry() {
    local command
    command="$(sed -n 's/^Exec=//p' "$1")"
    command="${command//\\\\/\\}"
    command="${command//%%/%}"
    program_log="$work/$case_name.log"
    (cd "$HOME" && eval "exec $command") >"$program_log" 2>&1 &
    app_pid=$!
    wait_until 30 main_window_shown_or_ended || fail "the entry's command showed no window"
    [ -n "$window" ] || fail "the entry's command ended before a window showed"
}

case_install_validate_launch() {
    new_home
    run_install
    local entry id size
    entry="$(ls "$data"/applications/*.desktop)"
    id="$(basename "$entry" .desktop)"
    echo "installed files (under $data):"
    files_under "$data" | sed 's/^/  /'
    expect_files "$(installed_files "$id")"

    grep -qx "Icon=$id" "$entry" || fail "the entry names another icon than $id"
    for size in $ICON_SIZES; do
        [ "$(identify -format '%wx%h' "$data/icons/hicolor/${size}x${size}/apps/$id.png")" = "${size}x${size}" ] ||
            fail "the ${size}x${size} icon has another size"
    done
    local validated
    validated="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $validated"
    echo "desktop-file-validate $(basename "$entry"): ${validated:-no findings}"
    [ -z "$validated" ] || fail "desktop-file-validate: $validated"
    validated="$(appstreamcli validate --no-net "$data/metainfo/$id.metainfo.xml" 2>&1)" ||
        fail "appstreamcli validate: $validated"
    echo "appstreamcli validate --no-net $id.metainfo.xml: $validated"
    ! grep -q '^[EWI]:' <<<"$validated" || fail "appstreamcli validate: $validated"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$data/metainfo/$id.metainfo.xml" ||
        fail "the metadata names another desktop entry than $id.desktop"

    launch_from_entry "$entry"
    # The files are replaced under the running program, which goes on and saves at Exit.
    run_install
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    expect_file "${DEFAULT_NAME}\r\n90\r\n"
    [ ! -e "$HOME/Wav.dat" ] || fail "the program wrote Wav.dat in the folder it was started from"
    echo "ok [$case_name]: the entry's command started the installed program, which saved in $folder"

    run_install --uninstall
    expect_files "tambrix/Wav.dat"
    grep -q "Wav.dat" "$work/install.log" || fail "the uninstall did not say that it kept Wav.dat"
    echo "ok [$case_name]: the uninstall left Wav.dat only"
}

case_reinstall_and_uninstall() {
    export XDG_DATA_HOME="$work/$case_name/data"
    new_home
    run_install
    local id shipped
    id="$(basename "$(ls "$data"/applications/*.desktop)" .desktop)"
    shipped="$(basename "$(ls "$hangok"/*.wav | head -n 1)")"
    [ ! -e "$HOME/.local" ] || fail "the install went to ~/.local although XDG_DATA_HOME is set"

    # The user's settings and sound, a shipped sound damaged, and a file of an older install that
    # this one no longer ships.
    write_settings "Sajat.wav\r\n120\r\n"
    printf 'RIFF' >"$folder/Hangok/Sajat.wav"
    printf 'damaged' >"$folder/Hangok/$shipped"
    printf 'old' >"$folder/Hangok/Regi.wav"
    echo "tambrix/Hangok/Regi.wav" >>"$folder/.installed-files"

    run_install
    expect_files "$(printf '%s\n' "$(installed_files "$id")" tambrix/Hangok/Sajat.wav tambrix/Wav.dat |
        LC_ALL=C sort)"
    expect_file "Sajat.wav\r\n120\r\n"
    cmp -s "$folder/Hangok/Sajat.wav" <(printf 'RIFF') || fail "the install changed the user's sound"
    cmp -s "$folder/Hangok/$shipped" "$hangok/$shipped" || fail "the install kept the damaged $shipped"
    echo "ok [$case_name]: the install again kept Wav.dat and the user's sound, renewed $shipped and removed the older install's file"

    run_install --uninstall
    cat "$work/install.log"
    local left
    left="$(files_under "$data")"
    [ "$left" = $'tambrix\ntambrix/Hangok\ntambrix/Hangok/Sajat.wav\ntambrix/Wav.dat' ] ||
        fail "the uninstall left:"$'\n'"$left"
    if ! grep -q "Hangok/Sajat.wav" "$work/install.log" || ! grep -q "Wav.dat" "$work/install.log"; then
        fail "the uninstall did not say which files it kept"
    fi
    expect_file "Sajat.wav\r\n120\r\n"
    echo "ok [$case_name]: the uninstall left only the user's Wav.dat and sound, and said so"
}

run_cases case_install_validate_launch case_reinstall_and_uninstall
