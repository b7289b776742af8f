#!/usr/bin/env bash
# What a screen reader is told of tambrix.exe's window under Wine, read from outside as a screen
# reader reads it (harness_accessible_report.exe: AccessibleObjectFromWindow, then each object's
# role, name, description and value): the controls named by their headings, the list described by
# its hint, the spinner a spin button with the tempo for its value; the focus where it was.
#
# Usage: accessible_tree_e2e.sh <tambrix.exe of the Windows build>
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../../harness/harness.sh"

begin_e2e "$1"
export LC_ALL=hu_HU.UTF-8

# Class, role number (empty: whatever the system's own object says), name, description, value
# (empty: not checked), in the windows' order. Role 42 is editable text, 52 a spin button.
readonly EXPECTED="\
Static||||
Static||Hangfájlok (*.wav)||
Static||Kiválasztva||
Static||Tamb||
Button||Start||
Button||Állj||
Button||Kilépés||
ListBox||Hangfájlok (*.wav)|A program könyvárában található hangfájlok|
Edit|42|Kiválasztva||Alapértelmezett
Button||Teszt||
Edit|42|Tamb||90
msctls_updown32|52|Tamb||90"

new_program_folder accessible with-sounds
launch_program
report=$(run_windows_tool accessible_report "Tambrix " 2>/dev/null | tr -d '\r')
echo "$report"
# The controls' lines as "class|role|name|description|value", the client area's left out.
got=$(sed -n 's/^accessible \([^ ]*\) \([0-9]*\) [^|]*|/\1|\2|/p' <<<"$report" |
    grep -v '^TambrixClientArea|')
[ "$(wc -l <<<"$got")" -eq "$(wc -l <<<"$EXPECTED")" ] ||
    fail "the window holds $(wc -l <<<"$got") controls, not $(wc -l <<<"$EXPECTED")"
while IFS='|' read -r want_class want_role want_name want_description want_value <&3 &&
    IFS='|' read -r class role name description value <&4; do
    what="$want_class \"$want_name\""
    [ "$class" = "$want_class" ] || fail "a $class where the order has $what"
    [ -z "$want_role" ] || [ "$role" = "$want_role" ] || fail "$what has the role $role, not $want_role"
    [ "$name" = "$want_name" ] || fail "$what is named \"$name\""
    [ "$description" = "$want_description" ] || fail "$what is described as \"$description\""
    [ -z "$want_value" ] || [ "$value" = "$want_value" ] || fail "$what has the value \"$value\""
done 3<<<"$EXPECTED" 4<<<"$got"

# The names change neither the window's order nor the focus: Teszt has it after start-up.
focused=$(window_report | awk '$1 == "control" && $7 ~ /f$/ { print }' | cut -d' ' -f8-)
[ "$focused" = "&Teszt" ] || fail "the focus is on \"$focused\", not on Teszt"

click_at "$EXIT_X" "$EXIT_Y"
expect_clean_end
echo "PASS"
