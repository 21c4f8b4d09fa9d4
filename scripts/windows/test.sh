#!/usr/bin/env bash
# The Windows programs under wine (ANSI code page 1251): the unit test programs
# built for Windows, then the headless cases beside the Linux program on the same
# input (scripts/windows/wine_suite.py).
#   scripts/windows/test.sh            # builds what is missing (the libraries take long once)
#   scripts/windows/test.sh --if-built # skips, saying so, while the libraries are not in the cache
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/env.sh
if [ "${1:-}" = "--if-built" ] && [ ! -f "$MORVEL_WINDOWS_CACHE/stamps/libxml2.done" ]; then
  echo "SKIPPED: the Windows tests under wine; the Windows libraries are not in $MORVEL_WINDOWS_CACHE"
  echo "         (scripts/windows/build-deps.sh builds them once, about 45 minutes)"
  exit 0
fi
scripts/windows/bootstrap.sh
scripts/windows/build.sh --tests build/windows

# The Linux side and the reference List server.
linux=build/release
cmake -S . -B "$linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$linux" -j "$(nproc 2>/dev/null || echo 2)" --target morvel morvel_data morvel-list-server

# Wine reads the ANSI code page from the locale: ru_RU gives windows-1251.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
export WINEPREFIX="$MORVEL_WINDOWS_CACHE/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
fi

echo "=== Windows unit test programs under wine ==="
failed=0
for program in build/windows/bin/test_*.exe; do
  name=$(basename "$program" .exe)
  log="build/windows/$name.log"
  if (cd build/windows/bin && timeout 1200 wine "$name.exe" --gtest_brief=1) >"$log" 2>&1; then
    echo "  $name: $(grep -E '^\[  PASSED  \]' "$log" | tail -1)"
  else
    failed=1
    echo "  $name: FAILED"
    grep -E '^\[  FAILED  \]|Failure$|^.*\.cpp:[0-9]+: Failure' "$log" | head -20 | sed 's/^/    /'
  fi
done

echo "=== Windows headless cases under wine ==="
suite=0
python3 scripts/windows/wine_suite.py --windows-exe build/windows/bin/morvel.exe --linux-bin "$linux/bin" \
  --source "$PWD" --wine-prefix "$WINEPREFIX" || suite=1
wineserver -k 2>/dev/null || true
exit $((failed | suite))
