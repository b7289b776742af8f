#!/usr/bin/env bash
# Installs the cross tools, builds Tambrix for Windows and packs the program folder that a Windows
# user unzips and runs: build-windows/Tambrix-windows.zip, holding Tambrix/ with tambrix.exe,
# SDL2.dll, Hangok/ and OLVASSEL.txt. Safe to run again: only what changed is built.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/windows-sdl2.sh
cmake --preset windows >/dev/null
cmake --build --preset windows

build=build-windows
if [ ! -f "$build/tambrix.exe" ]; then
  echo "windows.sh: $build/tambrix.exe was not built" >&2
  exit 1
fi

staging=$build/package
folder=$staging/Tambrix
rm -rf "$staging" "$build/Tambrix-windows.zip"
mkdir -p "$folder/Hangok"
# The shipped program carries no debug information: the build keeps it in its own copy.
x86_64-w64-mingw32-strip -o "$folder/tambrix.exe" "$build/tambrix.exe"
cp "$build/SDL2.dll" "$folder/"
cp resources/Hangok/*.wav "$folder/Hangok/"
# Notepad reads the Hungarian text right when it is marked as UTF-8 and its lines end in CR LF.
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' resources/windows/OLVASSEL.txt; } >"$folder/OLVASSEL.txt"

(cd "$staging" && zip -q -r -X ../Tambrix-windows.zip Tambrix)
rm -rf "$staging"
unzip -l "$build/Tambrix-windows.zip"
