# Sourced by the scripts that install Debian packages: SUDO (empty for root) and
# install_packages, which installs those of its arguments that are not installed yet (and runs
# apt-get only when one is missing, so a second run of a script costs no download).
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

install_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

# What the Windows installer's build needs beside the cross tools of scripts/windows-sdl2.sh: wixl
# makes Tambrix.msi, msitools' msibuild marks its code page and msiinfo reads it.
msi_packages=(wixl msitools)
