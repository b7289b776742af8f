# The ordinary account (part of harness.sh). Whatever times or hears the program runs it, and the
# sound server it plays through, as an ordinary account with default limits, as a desktop user
# runs it: root gets real-time priority that such a user lacks.
#
#   use_ordinary_account F  as root: from now on the program, the sound server and the recorder
#                           run as BENCH_ACCOUNT when scripts/bench-setup.sh made it, else as
#                           nobody, and the folder F is handed to that account. Not root, or
#                           TAMBRIX_AS_ROOT=1: everything runs as the caller.
#   as_user CMD...          runs CMD as that account, with the environment kept
#   hand_to_user P...       gives the files P (recursively) to that account, when there is one
#   run_user_desc           who runs the program, for the reports

# The account that scripts/bench-setup.sh makes, and RealtimeKit's rule there names.
readonly BENCH_ACCOUNT=tambrixbench
ordinary_account=""
# setpriv keeps the environment (DISPLAY, PULSE_SERVER...) and drops every privilege with the
# change of user; the limits stay the defaults root had (no real-time priority).
declare -a as_user_prefix=()

use_ordinary_account() {
    as_user_prefix=()
    ordinary_account=""
    [ "$(id -u)" -eq 0 ] && [ "${TAMBRIX_AS_ROOT:-0}" != 1 ] || return 0
    ordinary_account=nobody
    ! id "$BENCH_ACCOUNT" >/dev/null 2>&1 || ordinary_account="$BENCH_ACCOUNT"
    as_user_prefix=(setpriv "--reuid=$ordinary_account" "--regid=$(id -gn "$ordinary_account")"
        --init-groups --inh-caps=-all)
    hand_to_user "$1"
    # The folder's parents must let the account through (mktemp makes them 700).
    local dir="$1"
    while [ "$dir" != / ]; do
        chmod o+x "$dir" 2>/dev/null || true
        dir="$(dirname "$dir")"
    done
}

as_user() {
    "${as_user_prefix[@]}" "$@"
}

hand_to_user() {
    [ -z "$ordinary_account" ] || chown -R "$ordinary_account:" "$@"
}

run_user_desc() {
    echo "${ordinary_account:+user }${ordinary_account:-$(id -un)}"
}
