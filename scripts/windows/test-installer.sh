#!/usr/bin/env bash
# The installer under wine, as a clerk's machine meets it: a silent install into
# Program Files\Морвель, a headless run of the demo data with the installed program
# (its data in %APPDATA%\Morvel), an upgrade by a newer build, and the uninstall.
# The user's data folder must come through the upgrade and the uninstall untouched.
# Makes both installers itself (scripts/windows/package.sh), in a wine prefix of its own.
#   scripts/windows/test-installer.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/env.sh
say() { printf '%s %s\n' "$(date +%H:%M:%S)" "$*"; }
fail() { say "FAILED: $*"; exit 1; }

pkg=build/windows-package
version=$(sed -n 's/^project(Morvel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
scripts/windows/package.sh --build-number 1 >/dev/null
mkdir -p "$pkg/first"
mv "$pkg/Морвель-$version-setup.exe" "$pkg/first/setup.exe"
scripts/windows/package.sh --build-number 2 >/dev/null
cp "$pkg/Морвель-$version-setup.exe" "$pkg/upgrade-setup.exe"

linux=build/release
cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux" --target morvel-list-server >/dev/null

export WINEPREFIX="$MORVEL_WINDOWS_CACHE/wineprefix-installer" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ru_RU.UTF-8
rm -rf "$WINEPREFIX"
prepare_wine_prefix
drive_c="$WINEPREFIX/drive_c"
program="$drive_c/Program Files/Морвель"
appdata="$drive_c/users/$(id -un)/AppData/Roaming/Morvel"
registry_version() {
  wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvel' /v DisplayVersion /reg:64 2>/dev/null \
    | tr -d '\r' | awk '/DisplayVersion/ {print $NF}'
}

say "install: $(basename "$pkg/first/setup.exe") /S"
wine "$pkg/first/setup.exe" /S; wineserver -w
[ -f "$program/morvel.exe" ] || fail "no morvel.exe in Program Files\\Морвель"
for f in morvel.map perech-vlmr.xsd perech-vlmr-additional.xml "Морвель - Руководство пользователя.pdf" \
         qtbase_ru.qm uninstall.exe; do
  [ -f "$program/$f" ] || fail "installed without $f"
done
find "$drive_c" -name 'Морвель.lnk' | grep -q . || fail "no Start-menu entry"
say "installed: $(ls "$program" | tr '\n' ' '); registry version $(registry_version)"

say "headless run of the demo data with the installed program"
work=$(mktemp -d)
trap 'kill $server 2>/dev/null || true; rm -rf "$work"' EXIT
"$linux/bin/morvel-list-server" --lists demo/lists --port 0 >"$work/server.out" 2>/dev/null &
server=$!
for _ in $(seq 100); do [ -s "$work/server.out" ] && break; sleep 0.1; done
port=$(head -1 "$work/server.out")
mkdir -p "$appdata" "$work/Входящие ИС" "$work/Отчёты"
cp demo/is/*.xml "$work/Входящие ИС/"
printf '[SummListServer]\r\nName=127.0.0.1\r\nPort=%s\r\nApp=list4\r\nConnect=1\r\n[Options]\r\nDebug=1\r\nTerritoryControl=1\r\nStaff=1\r\nNameList=1\r\nWithList=1\r\n' \
  "$port" > "$appdata/MorvelConfig.ini"
# What the data folder holds: every file with its checksum (log names have blanks).
data_folder() { (cd "$appdata" && find . -type f -print0 | sort -z | xargs -0 md5sum); }
winpath() { echo "Z:$(echo "$1" | tr / '\\')\\"; }
code=0
wine "$program/morvel.exe" bpi "$(winpath "$work/Входящие ИС")" "$(winpath "$work/Отчёты")" || code=$?
protocol=$(ls "$work/Отчёты"/*.html 2>/dev/null | head -1)
[ "$code" = 30 ] || fail "the demo run ended with $code, not 30"
[ -n "$protocol" ] || fail "the demo run wrote no protocol"
ls "$appdata/logs"/*.log >/dev/null 2>&1 || fail "no log in %APPDATA%\\Morvel\\logs"
say "ran: exit code $code, protocol $(basename "$protocol"), log in %APPDATA%\\Morvel\\logs"
echo "Мои права" > "$appdata/RightList.txt.mine"
before=$(data_folder)

say "upgrade: $(basename "$pkg/upgrade-setup.exe") /S"
wine "$pkg/upgrade-setup.exe" /S; wineserver -w
[ "$(registry_version)" = "$version.2" ] || fail "the upgrade left version $(registry_version)"
[ "$(data_folder)" = "$before" ] || fail "the upgrade changed the data folder"
say "upgraded: registry version $(registry_version); the data folder unchanged"

say "uninstall: uninstall.exe /S"
wine "$program/uninstall.exe" /S; wineserver -w
for _ in $(seq 100); do [ -e "$program" ] || break; sleep 0.2; done
[ ! -e "$program" ] || fail "Program Files\\Морвель is still there: $(ls "$program")"
[ -z "$(registry_version)" ] || fail "the uninstall entry is still there"
find "$drive_c" -name 'Морвель.lnk' | grep -q . && fail "the Start-menu entry is still there"
[ "$(data_folder)" = "$before" ] || fail "the uninstall touched the data folder"
say "uninstalled: the program folder, its Start-menu entry and registry entry gone; the data folder kept:"
(cd "$appdata" && find . -type f | sort | sed 's/^/    /')
say "PASSED"
