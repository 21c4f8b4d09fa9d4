#!/usr/bin/env bash
# The Windows programs under wine (ANSI code page 1251): the unit test programs
# built for Windows, then the headless cases beside the Linux program on the same
# input (scripts/windows/wine_suite.py).
#   scripts/windows/test.sh            # builds what is missing (the libraries take long once)
#   scripts/windows/test.sh --if-built # skips, saying so, while the libraries are not in the cache
#   scripts/windows/test.sh --ui       # the windowed program instead (Qt for Windows in the cache),
#                                      # with the windows' Qt Test programs besides the rest
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/env.sh
if_built=0
ui=0
for arg in "$@"; do
  case "$arg" in
    --if-built) if_built=1 ;;
    --ui) ui=1 ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done
if [ $if_built = 1 ] && [ ! -f "$MORVEL_WINDOWS_CACHE/stamps/libxml2.done" ]; then
  echo "SKIPPED: the Windows tests under wine; the Windows libraries are not in $MORVEL_WINDOWS_CACHE"
  echo "         (scripts/windows/build-deps.sh builds them once, about 45 minutes)"
  exit 0
fi
scripts/windows/bootstrap.sh
if [ $ui = 1 ]; then
  scripts/windows/build-deps.sh --with-qt
  windows=build/windows-ui
  scripts/windows/build.sh --tests "$windows"
else
  # The headless program: the libraries it needs build in well under an hour, Qt
  # for Windows in more than one, so the everyday suite does not wait for Qt.
  windows=build/windows
  scripts/windows/build.sh --headless --tests "$windows"
fi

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
prepare_wine_prefix

echo "=== Windows unit test programs under wine ==="
failed=0
# Runs one test program from its folder: prints its totals (the last line matching
# $2) or, when it failed, its failed cases (lines matching $3) or the end of its log
# when the program itself died. The command that runs it follows; what it writes to
# a file $1.out in its folder is part of its log.
run_test_program() {
  local name=$1 totals=$2 failures=$3; shift 3
  local log="$windows/$name.log" out="$windows/bin/$name.out"
  rm -f "$out"
  local code=0
  (cd "$windows/bin" && timeout 1200 "$@") >"$log" 2>&1 || code=$?
  [ -f "$out" ] && cat "$out" >>"$log"
  if [ $code = 0 ]; then
    echo "  $name: $(grep -E "$totals" "$log" | tail -1)"
  else
    failed=1
    echo "  $name: FAILED"
    { grep -E "$failures" "$log" || tail -5 "$log"; } | head -20 | sed 's/^/    /'
  fi
}
for program in "$windows"/bin/test_*.exe; do
  name=$(basename "$program" .exe)
  run_test_program "$name" '^\[  PASSED  \]' '^\[  FAILED  \]|Failure$' wine "$name.exe" --gtest_brief=1
done
# The windows' Qt Test programs on Qt's Windows platform (the one a static Qt links
# by default), which needs wine's windows on a virtual X server. Without a console
# of its own Qt Test writes to the debugger, so its results go to a file.
for program in "$windows"/bin/qtest_*.exe; do
  [ -e "$program" ] || continue
  name=$(basename "$program" .exe)
  run_test_program "$name" '^Totals:' '^FAIL!|^   Loc:|^.*: failure location' \
    xvfb-run -a -s "-screen 0 1280x1024x24" wine "$name.exe" -o "$name.out,txt"
done

echo "=== Windows headless cases under wine ==="
suite=0
python3 scripts/windows/wine_suite.py --windows-exe "$windows/bin/morvel.exe" --linux-bin "$linux/bin" \
  --source "$PWD" --wine-prefix "$WINEPREFIX" || suite=1
wineserver -k 2>/dev/null || true
exit $((failed | suite))
