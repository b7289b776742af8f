#!/usr/bin/env bash
# Installs what the Windows build needs (the mingw-w64 cross compilers, Wine to run what they
# build, zip for the package) and cross-builds SDL2 from Debian's own source package into
# build-windows-deps/sdl2: SDL2.dll, its import library, its headers and its CMake package, which
# the "windows" preset finds there. Safe to run again: a finished build of the same version and
# options is kept, so a second run only checks the packages.
#
# Why SDL2 on Windows rather than WASAPI directly: the audio engine (the device keeper with its
# states, the opener, the mixer in SDL's callback, the frame clock, WAV decoding and conversion)
# is then the very code that runs and is tested on Linux, on both targets; SDL2 reaches WASAPI
# itself, and its dummy and disk drivers let the same tests run under Wine with no sound device.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# Debian 12's SDL2, the version the Linux build links.
sdl_version=2.26.5
deps=$root/build-windows-deps
prefix=$deps/sdl2
sources=$deps/src
build=$deps/sdl2-build

# Only what the program asks of SDL: audio (WASAPI, with the dummy and disk drivers for tests),
# events (a device's removal is an event), threads, timers, loading libraries, CPU features (for
# the format conversion) and reading memory as a file (WAV decoding). Input devices, rendering
# and the rest stay out. Video stays in: on Windows SDL 2.26's table of entry points names the
# Win32 video driver's calls and does not link without it (it costs only system DLLs).
sdl_options=(
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  -DSDL_AUDIO=ON -DSDL_WASAPI=ON -DSDL_DUMMYAUDIO=ON -DSDL_DISKAUDIO=ON
  -DSDL_EVENTS=ON -DSDL_THREADS=ON -DSDL_TIMERS=ON -DSDL_LOADSO=ON -DSDL_CPUINFO=ON -DSDL_FILE=ON
  -DSDL_VIDEO=ON -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF
  -DSDL_RENDER_D3D=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
  -DSDL_POWER=OFF -DSDL_FILESYSTEM=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
)
# What the finished build was made from: a change of version, options or toolchain builds again.
stamp_text="$sdl_version ${sdl_options[*]} $(sha256sum cmake/mingw-w64.cmake | cut -c1-16)"
stamp=$prefix/.tambrix-build

. scripts/apt-packages.sh
install_packages g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev cmake ninja-build zip

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ] && [ -f "$prefix/bin/SDL2.dll" ]; then
  exit 0
fi

# The source package: apt needs a deb-src entry for it. Beside a deb822 source list with no such
# entry, the same archives are listed again for sources.
source_dir=""
if [ -d "$sources" ]; then
  source_dir=$(find "$sources" -maxdepth 1 -type d -name "libsdl2-${sdl_version}*" | head -n 1)
fi
if [ -z "$source_dir" ]; then
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    list=/etc/apt/sources.list.d/debian.sources
    if [ ! -f "$list" ]; then
      echo "windows-sdl2.sh: no deb-src entry and no $list to derive one from" >&2
      exit 1
    fi
    sed 's/^Types: deb$/Types: deb-src/' "$list" | $SUDO tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    $SUDO apt-get update -q
  fi
  mkdir -p "$sources"
  # As root apt fetches without its sandbox user; the download lands in our own folder anyway.
  (cd "$sources" && apt-get source -q libsdl2 2>&1 | { grep -v 'Download is performed unsandboxed' || true; })
  source_dir=$(find "$sources" -maxdepth 1 -type d -name "libsdl2-${sdl_version}*" | head -n 1)
  if [ -z "$source_dir" ]; then
    echo "windows-sdl2.sh: Debian's SDL2 source is not version ${sdl_version}" >&2
    exit 1
  fi
fi

rm -rf "$build" "$prefix"
cmake -S "$source_dir" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  "${sdl_options[@]}" >/dev/null
cmake --build "$build"
cmake --install "$build" >/dev/null
echo "$stamp_text" >"$stamp"
echo "windows-sdl2.sh: SDL2 ${sdl_version} for Windows in ${prefix#"$root"/}"
