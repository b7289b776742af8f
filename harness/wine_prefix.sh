#!/bin/sh
# Makes the Wine prefix that WINEPREFIX names, once: when its system.reg is there already, it is
# made and nothing happens. Then waits until the server that made it has gone by itself: a
# persistent server, or the next program, can only start in the prefix once it has. Used by the
# harness (wine.sh) and by the Windows tests' session (tests/support/wine_session.sh).
set -eu
: "${WINEPREFIX:?WINEPREFIX names the prefix to make}"
[ ! -f "$WINEPREFIX/system.reg" ] || exit 0
wineboot -i
wineserver -w || true
