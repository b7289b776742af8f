#!/usr/bin/env bash
# The per-user installer, Tambrix.msi, under Wine in a Wine prefix of this test's own (as the
# ordinary account when run as root), installed silently as a user would script it:
# - an install lays out in %LOCALAPPDATA%\Programs\Tambrix exactly the shipped folder, registers
#   the product for the user alone, and lists it among the installed programs; the Start menu's
#   shortcut points at the installed tambrix.exe with the program's icon, and that program starts,
#   shows its window and on Exit writes Wav.dat beside itself; the uninstall then leaves only
#   Wav.dat;
# - an upgrade from the same installer built as an older version keeps Wav.dat and a sound that
#   the user added to Hangok\, replaces the older product, and the uninstall leaves those two.
#
# Usage: installer_e2e.sh <tambrix.exe> <Tambrix.msi> <older .msi> <shipped folder> <shortcut_report.exe>
# The Linux build's helpers come from build/ beside the Windows build, or TAMBRIX_LINUX_BUILD.
# Exit code 77 (skipped) only when no virtual display can be started.
set -uo pipefail
source "$(dirname "$0")/../../../harness/harness.sh"

begin_e2e "$1" msiinfo cmp
for made in "$2" "$3"; do
    [ -f "$made" ] || fail "no installer at $made (the build makes it with wixl, which scripts/windows.sh installs)"
done
msi=$(realpath "$2")
older_msi=$(realpath "$3")
shipped=$(realpath "$4")
shortcut_report=$(realpath "$5")
# Wine's own menu builder would copy the shortcut into this machine's desktop menu.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
# Nothing of the caller's home: the prefix's user folders link to the work folder.
export HOME="$work"
use_ordinary_account "$work"

# The prefix is this test's own, made afresh, never the one the other end-to-end tests share.
wine_prefix_path() {
    echo "$work/wineprefix"
}
wine_prefix_ready

# A Windows console program ends its lines with CR LF.
in_wine() {
    as_user wine "$@" 2>/dev/null | tr -d '\r'
}

windows_variable() {
    in_wine cmd /c echo "%$1%"
}

msiexec_quietly() {
    as_user wine msiexec "$1" "$(program_path "$2")" /qn >"$work/msiexec.log" 2>&1 ||
        fail "msiexec $1 $(basename "$2") ended with status $?: $(tail -n 5 "$work/msiexec.log")"
}

product_version() {
    msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' '$1 == "ProductVersion" { print $2 }'
}

# Windows Installer's registration of a version a.b.c: (a << 24) + (b << 16) + c.
version_word() {
    local major minor build
    IFS=. read -r major minor build <<<"$1"
    printf '0x%x' $(((major << 24) + (minor << 16) + build))
}

# The products registered for this user alone: "<name> <version word>" a line.
user_products() {
    in_wine reg query 'HKCU\Software\Microsoft\Installer\Products' /s |
        awk '$1 == "ProductName" { name = $3 } $1 == "Version" { version = $3 }
             /^HKEY/ && name != "" { print name, version; name = "" }
             END { if (name != "") print name, version }'
}

# The entries of the installed programs' list, by name.
listed_programs() {
    in_wine uninstaller --list | sed 's/^.*|||//'
}

# The files below a folder, one relative path a line.
files_below() {
    (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}

expect_shipped_folder() {
    [ "$(files_below "$install")" = "$(files_below "$shipped")" ] ||
        fail "the install holds $(files_below "$install" | paste -sd' '), the shipped folder $(files_below "$shipped" | paste -sd' ')"
    local file
    while read -r file; do
        cmp -s "$shipped/$file" "$install/$file" || fail "the installed $file differs from the shipped one"
    done < <(files_below "$shipped")
}

expect_only_user_files() {
    [ "$(files_below "$install")" = "$1" ] ||
        fail "after the uninstall the folder holds $(files_below "$install" | paste -sd' '), expected $(paste -sd' ' <<<"$1")"
    [ -z "$(find "$install" -mindepth 1 -type d -empty)" ] || fail "the uninstall left empty folders"
    [ ! -e "$shortcut" ] || fail "the uninstall left the shortcut"
    ! listed_programs | grep -qx Tambrix || fail "the uninstall left Tambrix among the installed programs"
    [ -z "$(user_products)" ] || fail "the uninstall left the product registered: $(user_products)"
    ! in_wine reg query 'HKCU\Software\Tambrix' >/dev/null || fail "the uninstall left HKCU\\Software\\Tambrix"
}

local_app_data=$(windows_variable LOCALAPPDATA)
install_windows="$local_app_data\\Programs\\Tambrix"
install=$(as_user winepath -u "$install_windows" 2>/dev/null)
install=${install%/}
shortcut=$(as_user winepath -u "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Tambrix.lnk" 2>/dev/null)
version=$(product_version "$msi")
older_version=$(product_version "$older_msi")
[ -n "$version" ] && [ -n "$older_version" ] || fail "the installers name no ProductVersion"

case_install_start_uninstall() {
    [ ! -e "$install" ] || fail "the new prefix holds $install already"
    msiexec_quietly /i "$msi"
    echo "the install in the prefix ($install_windows):"
    (cd "$install" && find . | LC_ALL=C sort | sed 's/^/  /')
    expect_shipped_folder
    [ "$(user_products)" = "Tambrix $(version_word "$version")" ] ||
        fail "the user's registered products are '$(user_products)', expected Tambrix $version"
    listed_programs | grep -qx Tambrix || fail "Tambrix is not among the installed programs: $(listed_programs)"

    [ -f "$shortcut" ] || fail "no shortcut at $shortcut"
    local report target working icon
    report=$(in_wine "$shortcut_report" "$(program_path "$shortcut")") ||
        fail "the shortcut $shortcut cannot be read"
    echo "the Start menu's shortcut:"
    sed 's/^/  /' <<<"$report"
    target=$(sed -n 's/^target //p' <<<"$report")
    working=$(sed -n 's/^working //p' <<<"$report")
    icon=$(sed -n 's/^icon 0 //p' <<<"$report")
    [ "$target" = "$install_windows\\tambrix.exe" ] || fail "the shortcut points at '$target'"
    [ "$working" = "$install_windows\\" ] || fail "the shortcut starts in '$working'"
    [ -n "$icon" ] && cmp -s "$(as_user winepath -u "$icon" 2>/dev/null)" "$(dirname "$0")/../../../resources/windows/tambrix.ico" ||
        fail "the shortcut's icon '$icon' is not the program's icon"

    folder=$(dirname "$(as_user winepath -u "$target" 2>/dev/null)")
    [ "$folder" = "$install" ] || fail "the shortcut's target lies in $folder"
    launch_program
    click_at "$EXIT_X" "$EXIT_Y"
    expect_clean_end
    # The program's output, which the harness keeps beside it, is no file of the user's.
    mv "$program_log" "$work/program.log"
    program_log="$work/program.log"
    expect_file "${DEFAULT_NAME}\r\n90\r\n"

    msiexec_quietly /x "$msi"
    expect_only_user_files "Wav.dat"
    echo "ok [$case_name]: version $version installed as the shipped folder for this user alone, its shortcut started it and Exit wrote Wav.dat there; the uninstall left only Wav.dat"
    rm -rf "$install"
}

case_upgrade_keeps_user_files() {
    msiexec_quietly /i "$older_msi"
    [ "$(user_products)" = "Tambrix $(version_word "$older_version")" ] ||
        fail "after installing $older_version the user's products are '$(user_products)'"
    folder=$install
    write_settings "Kolomp\r\n120\r\n"
    cp "$shipped/Hangok/Perem.wav" "$install/Hangok/Saját.wav"
    hand_to_user "$install/Hangok/Saját.wav"

    msiexec_quietly /i "$msi"
    [ "$(user_products)" = "Tambrix $(version_word "$version")" ] ||
        fail "after the upgrade to $version the user's products are '$(user_products)'"
    [ "$(listed_programs | grep -cx Tambrix)" = 1 ] || fail "the installed programs list $(listed_programs)"
    expect_file "Kolomp\r\n120\r\n"
    cmp -s "$shipped/Hangok/Perem.wav" "$install/Hangok/Saját.wav" || fail "the upgrade lost the user's sound"
    # The shipped files and the user's two.
    [ "$(files_below "$install" | grep -vx 'Wav.dat\|Hangok/Saját.wav')" = "$(files_below "$shipped")" ] ||
        fail "after the upgrade the folder holds $(files_below "$install" | paste -sd' ')"
    echo "the install after the upgrade from $older_version to $version:"
    (cd "$install" && find . | LC_ALL=C sort | sed 's/^/  /')

    msiexec_quietly /x "$msi"
    expect_only_user_files "$(printf 'Hangok/Saját.wav\nWav.dat' | LC_ALL=C sort)"
    echo "ok [$case_name]: the upgrade from $older_version to $version replaced the older product and kept Wav.dat and the user's sound; the uninstall left those two"
}

run_cases case_install_start_uninstall case_upgrade_keeps_user_files
