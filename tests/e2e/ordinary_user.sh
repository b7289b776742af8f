# Sourced by the scripts that time the real program's sound: they run the program, and the
# PulseAudio server it plays through, as an ordinary user, as a desktop user would (no real-time
# privilege, default limits). Root gets real-time priority that such a user lacks, so timing
# taken as root says nothing about them.
#
#   use_ordinary_user F   as root: makes the account ORDINARY_USER (tambrixbench) when missing,
#                         with default limits, and hands the folder F to it; then as_user runs
#                         commands under it. Not root: nothing to do, as_user runs them as is.
#                         TAMBRIX_AS_ROOT=1 keeps everything as root (for comparison).
#   as_user CMD...        runs CMD as the ordinary user, with the environment kept
#   hand_to_user P...     gives the files P (recursively) to that user, when there is one
#   run_user_desc         "root" or "user <name>", for the reports

readonly ORDINARY_USER=tambrixbench
# setpriv keeps the environment (DISPLAY, PULSE_SERVER...) and drops every privilege with the
# change of user; the limits stay the defaults that root had (no real-time priority), as an
# ordinary user's are.
as_user_prefix=()

use_ordinary_user() {
    local folder="$1"
    as_user_prefix=()
    [ "$(id -u)" -eq 0 ] || return 0
    [ "${TAMBRIX_AS_ROOT:-0}" != 1 ] || return 0
    if ! id "$ORDINARY_USER" >/dev/null 2>&1; then
        useradd --create-home --shell /usr/sbin/nologin "$ORDINARY_USER" ||
            { echo "cannot make the user $ORDINARY_USER" >&2; return 1; }
    fi
    as_user_prefix=(setpriv "--reuid=$ORDINARY_USER" "--regid=$ORDINARY_USER" --init-groups
        --inh-caps=-all)
    hand_to_user "$folder"
    # The folder's parents must let the user through (mktemp makes them 700).
    local dir="$folder"
    while [ "$dir" != / ]; do
        chmod o+x "$dir" 2>/dev/null || true
        dir="$(dirname "$dir")"
    done
}

as_user() {
    "${as_user_prefix[@]}" "$@"
}

hand_to_user() {
    [ "${#as_user_prefix[@]}" -eq 0 ] || chown -R "$ORDINARY_USER:" "$@"
}

run_user_desc() {
    if [ "${#as_user_prefix[@]}" -gt 0 ]; then
        echo "user $ORDINARY_USER"
    else
        echo "$(id -un)"
    fi
}
