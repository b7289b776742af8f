#!/usr/bin/env bash
# What a screen reader is told of the real window: its accessible tree read through AT-SPI
# (accessible_tree.py, Debian's python3-pyatspi), on a session bus of the test's own with the
# accessibility bus of at-spi2-core. Every control's role and name, the list's description, and
# the spinner as a spin button with its value and its increase action.
# Usage: accessible_tree_e2e.sh <tambrix executable>
# Exit code 77 (skipped) only when no virtual display can be started.
set -euo pipefail

bus_launcher=/usr/libexec/at-spi-bus-launcher
# Debian's own interpreter, which Debian's pyatspi is installed for (a python3 earlier on PATH
# may be another one).
python=/usr/bin/python3
# The test's own session bus, so that neither the desktop's bus nor its screen reader takes part.
if [ -z "${TAMBRIX_PRIVATE_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is missing"; exit 1; }
    TAMBRIX_PRIVATE_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../../harness/harness.sh"

begin_e2e "$1" "$python"
[ -x "$bus_launcher" ] || fail "no $bus_launcher (Debian's at-spi2-core)"
"$python" -c 'import pyatspi' 2>/dev/null || fail "no pyatspi (Debian's python3-pyatspi)"

"$bus_launcher" --launch-immediately >"$work/bus-launcher.log" 2>&1 &
bus_launcher_pid=$!
stop_bus_launcher() { end_process "$bus_launcher_pid"; }
extra_cleanup=stop_bus_launcher
wait_until 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null || fail "the accessibility bus did not start"

# Qt offers its tree without a screen reader running; the Hungarian locale as a user has it.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=hu_HU.UTF-8
new_program_folder program
launch_program
"$python" "$(dirname "$0")/accessible_tree.py" "$app_pid" 20 >"$work/tree.log" 2>&1 || true
cat "$work/tree.log"
grep -qx PASS "$work/tree.log" || fail "the accessible tree is not as laid out"

click_at "$EXIT_X" "$EXIT_Y"
expect_clean_end
echo "PASS"
