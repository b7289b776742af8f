#!/usr/bin/env bash
# Installs Tambrix for the user who runs it, with no root needed, or removes it again.
#   bash scripts/install.sh              builds the program if needed (scripts/build.sh) and installs it
#   bash scripts/install.sh --uninstall  removes what the install put there
#   --build DIR                          installs the build in DIR as it is, without building
# Everything goes into the user's data folder ($XDG_DATA_HOME, else ~/.local/share), laid out by
# the build's install rules: the program folder tambrix/ (the program and Hangok/, where the
# program writes its Wav.dat), the desktop entry in applications/, the icon in icons/hicolor/ and
# the AppStream metadata in metainfo/. The program folder's .installed-files lists the files the
# install put there and the folders it made; the next install and an uninstall remove exactly
# those, so Wav.dat and the sounds that the user added to Hangok/ stay.
set -euo pipefail

usage() {
  echo "usage: bash scripts/install.sh [--uninstall] [--build DIR]" >&2
  exit 2
}

action=install
build=""
while [ $# -gt 0 ]; do
  case "$1" in
    --uninstall) action=uninstall ;;
    --build)
      [ $# -ge 2 ] || usage
      build="$(realpath "$2")"
      shift
      ;;
    *) usage ;;
  esac
  shift
done
cd "$(dirname "$0")/.."

# A relative XDG_DATA_HOME is invalid and ignored, as the desktop ignores it.
data_home="${XDG_DATA_HOME:-}"
[[ "$data_home" == /* ]] || data_home="${HOME:?HOME is not set}/.local/share"
# The program folder: TAMBRIX_PROGRAM_FOLDER of the Linux build (cmake/systems/linux.cmake).
program_folder="$data_home/tambrix"
manifest="$program_folder/.installed-files"
stage=""

# The manifest's entries, one a line, relative to the data folder: files, and folders ending in /.
# An entry that climbs out of the data folder is no entry of ours.
manifest_entries() {
  [ -f "$manifest" ] || return 0
  local entry
  while IFS= read -r entry; do
    case "/$entry/" in
      //* | */../* | */./*) echo "install.sh: ignoring '$entry' in $manifest" >&2 ;;
      *) printf '%s\n' "$entry" ;;
    esac
  done <"$manifest"
}

# The desktop reads these folders themselves; an index that a desktop made there is renewed, so
# that it does not go stale.
renew_indexes() {
  if [ -f "$data_home/applications/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$data_home/applications" || true
  fi
  if [ -f "$data_home/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
    gtk-update-icon-cache -q -f -t "$data_home/icons/hicolor" || true
  fi
}

install_program() {
  if [ -z "$build" ]; then
    bash scripts/build.sh default
    build="$PWD/build"
  fi
  [ -x "$build/tambrix" ] || { echo "install.sh: no program at $build/tambrix" >&2; exit 1; }

  # The whole install is laid out aside first, so that the user's folder is touched only once it
  # is complete.
  stage="$(mktemp -d "${TMPDIR:-/tmp}/tambrix-install.XXXXXX")"
  trap 'rm -rf "$stage"' EXIT
  DESTDIR="$stage" cmake --install "$build" --prefix "$data_home" --strip >/dev/null
  local staged="$stage$data_home"

  local -a files=() made=() previous=()
  local entry
  mapfile -t files < <(cd "$staged" && find . -mindepth 1 ! -type d -printf '%P\n' | sort)
  mapfile -t previous < <(manifest_entries)
  # The folders this install makes, and those that an earlier install made and that are still there.
  while IFS= read -r entry; do
    [ -d "$data_home/$entry" ] || made+=("$entry/")
  done < <(cd "$staged" && find . -mindepth 1 -type d -printf '%P\n')
  for entry in "${previous[@]}"; do
    [[ "$entry" != */ || ! -d "$data_home/$entry" ]] || made+=("$entry")
  done

  mkdir -p "$data_home"
  # A file is replaced, never written over, so that a program still running from it goes on.
  cp -R --preserve=mode,timestamps --remove-destination "$staged/." "$data_home/"
  # Files of the earlier install that this one no longer has.
  local -A installs=()
  for entry in "${files[@]}"; do installs["$entry"]=1; done
  for entry in "${previous[@]}"; do
    [[ "$entry" == */ || -n "${installs["$entry"]:-}" ]] || rm -f -- "$data_home/$entry"
  done
  printf '%s\n' "${files[@]}" "${made[@]}" | sort -u >"$manifest"
  renew_indexes

  echo "Tambrix is installed in $program_folder; the desktop's menu lists it as Tambrix."
  echo "Remove it with: bash scripts/install.sh --uninstall"
}

uninstall_program() {
  if [ ! -f "$manifest" ]; then
    echo "Tambrix is not installed in $program_folder (it has no .installed-files)."
    return 0
  fi
  local -a entries=() folders=()
  local entry removed=0
  mapfile -t entries < <(manifest_entries)
  for entry in "${entries[@]}"; do
    if [[ "$entry" == */ ]]; then
      folders+=("${entry%/}")
    elif [ -e "$data_home/$entry" ] || [ -L "$data_home/$entry" ]; then
      rm -f -- "$data_home/$entry"
      removed=$((removed + 1))
    fi
  done
  rm -f -- "$manifest"
  # Deepest first, and only as far as they are empty: a folder holding the user's files stays.
  while IFS= read -r entry; do
    [ -z "$entry" ] || rmdir -- "$data_home/$entry" 2>/dev/null || true
  done < <(printf '%s\n' "${folders[@]}" | sort -r)
  renew_indexes

  echo "Tambrix is uninstalled: $removed files removed from $data_home."
  local kept=""
  [ ! -d "$program_folder" ] || kept="$(cd "$program_folder" && find . -mindepth 1 ! -type d -printf '  %P\n' | sort)"
  [ -z "$kept" ] || printf 'Kept in %s, as they are yours:\n%s\n' "$program_folder" "$kept"
}

"${action}_program"
