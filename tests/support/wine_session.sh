#!/bin/sh
# A Wine session for a run of the Windows tests, in the prefix that WINEPREFIX names (the windows
# test preset sets it):
#   start  makes the prefix on the first run (harness/wine_prefix.sh), then keeps Wine's server
#          running and starts Wine's own services, apart from every test's output. Started by a
#          test instead, the services would hold that test's output open (CTest would wait for
#          them until its timeout), and a server that ends between tests costs seconds to start
#          again for each.
#   stop   ends the server and everything still running in the prefix.
set -eu
: "${WINEPREFIX:?the windows test preset sets WINEPREFIX}"
case "${1:-}" in
  start)
    sh "$(dirname "$0")/../../harness/wine_prefix.sh" >/dev/null 2>&1 </dev/null
    # Status 2: a server runs in the prefix already (one left by an earlier run); it serves.
    wineserver -p >/dev/null 2>&1 </dev/null || [ $? -eq 2 ]
    wine cmd /c exit >/dev/null 2>&1 </dev/null
    ;;
  stop)
    wineserver -k >/dev/null 2>&1 </dev/null || true
    ;;
  *)
    echo "usage: wine_session.sh start|stop" >&2
    exit 2
    ;;
esac
