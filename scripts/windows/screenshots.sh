#!/usr/bin/env bash
# Pictures of the Windows program's windows: the windowed morvel-screenshots.exe
# under wine (code page 1251) on a virtual X server, with the demo settings in the
# user's data folder (%APPDATA%\Morvel) of a wine prefix of its own. Needs Qt for
# Windows in the cache (scripts/windows/build-deps.sh --with-qt).
#   scripts/windows/screenshots.sh [output folder]   (default: build/screenshots-windows)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
source scripts/windows/env.sh
[ -f "$MORVEL_WINDOWS_CACHE/stamps/qt.done" ] || { echo "Qt for Windows is not in the cache: scripts/windows/build-deps.sh --with-qt" >&2; exit 2; }
build=${MORVEL_WINDOWS_BUILD_DIR:-build/windows-ui}
out=${1:-$root/build/screenshots-windows}
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ ! -f "$build/bin/morvel-screenshots.exe" ]; then
  scripts/windows/build.sh --tests "$build"
fi

export WINEPREFIX="$MORVEL_WINDOWS_CACHE/wineprefix-screenshots" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
prepare_wine_prefix
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
appdata="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Morvel"
report=$(mktemp -d)
trap 'rm -rf "$report"; wineserver -k 2>/dev/null || true' EXIT
rm -rf "$appdata"
mkdir -p "$appdata"
# The same settings, rights and re-registration as the Linux pictures, with
# Windows paths; the ANSI code page is the configuration file's encoding there.
sed -e "s|@IS@|$(winpath "$root/demo/is" | sed 's/\\/\\\\/g')|" -e "s|@REPORT@|$(winpath "$report" | sed 's/\\/\\\\/g')|" \
    -e "s|@LISTS@|$(winpath "$root/demo/lists" | sed 's/\\/\\\\/g')|" -e "s|@PORT@|8080|" demo/MorvelConfig.ini \
  | sed 's/$/\r/' | sed 's/\r\r$/\r/' | iconv -f UTF-8 -t CP1251 > "$appdata/MorvelConfig.ini"
printf '099-001-000123/11000000 01.01.2015 31.12.2024\r\n099-002/11111111\r\n045-001-000001/00100000\r\n' \
  > "$appdata/RightList.txt"
printf '099-001-000100/099-001-000123/2019/3\r\n' > "$appdata/CrossingList.txt"

rm -f "$out"/*.png
(cd "$build/bin" && xvfb-run -a -s "-screen 0 1280x1024x24" wine morvel-screenshots.exe "$(winpath "$out")")
echo "screenshots in $out"
ls "$out"
