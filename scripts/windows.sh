#!/usr/bin/env bash
# Installs the cross tools, builds Tambrix for Windows and packs the program folder that the build
# lays out (build-windows/package/Tambrix: tambrix.exe, SDL2.dll, Hangok/ and OLVASSEL.txt) in two
# forms: build-windows/Tambrix-windows.zip, a portable folder to unzip and run, and
# build-windows/Tambrix.msi, the per-user installer, which the build makes with wixl.
# Safe to run again: only what changed is built.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/windows-sdl2.sh
. scripts/apt-packages.sh
install_packages "${msi_packages[@]}"
cmake --preset windows >/dev/null
cmake --build --preset windows

build=build-windows
for made in "$build/package/Tambrix/tambrix.exe" "$build/Tambrix.msi"; do
  if [ ! -f "$made" ]; then
    echo "windows.sh: $made was not built" >&2
    exit 1
  fi
done

rm -f "$build/Tambrix-windows.zip"
(cd "$build/package" && zip -q -r -X ../Tambrix-windows.zip Tambrix)
unzip -l "$build/Tambrix-windows.zip"
echo "$build/Tambrix.msi: version $(msiinfo export "$build/Tambrix.msi" Property |
  tr -d '\r' | awk -F'\t' '$1 == "ProductVersion" { print $2 }'), $(stat -c %s "$build/Tambrix.msi") bytes"
