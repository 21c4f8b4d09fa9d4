#!/usr/bin/env bash
# Builds Морвель for Windows with MinGW-w64 against the cached Windows libraries
# (scripts/windows/build-deps.sh builds them first when missing). With Qt for
# Windows in the cache (build-deps.sh --with-qt) morvel.exe is the windowed program,
# which runs headless as well; without it, or with --headless, the headless one.
#   scripts/windows/build.sh [--headless] [--tests] [--build-number N] [build folder]   (default build/windows)
#     --tests         the unit test programs too (and the windows' Qt Test programs)
#     --build-number  the fourth number of the file version (0 unless given)
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/env.sh
tests=OFF
ui=ON
build_number=0
targets=(morvel morvel_data)
while [ $# -gt 0 ]; do
  case "$1" in
    --tests) tests=ON; targets=(all); shift ;;
    --headless) ui=OFF; shift ;;
    --build-number) build_number=$2; shift 2 ;;
    *) break ;;
  esac
done
[ -f "$MORVEL_WINDOWS_CACHE/stamps/qt.done" ] || ui=OFF
scripts/windows/build-deps.sh
dir=${1:-build/windows}
qt_host_cmake=$(dirname "$(dirname "$(find /usr/lib -path '*/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake' 2>/dev/null | head -1)")")
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows/mingw-w64-x86_64.cmake" \
  -DMORVEL_WINDOWS_PREFIX="$MORVEL_WINDOWS_PREFIX" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVEL_WERROR=ON \
  -DMORVEL_BUILD_UI=$ui -DMORVEL_BUILD_TESTS=$tests -DMORVEL_BUILD_NUMBER="$build_number" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$qt_host_cmake" >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}"
if [ "$ui" = ON ]; then
  # The manual is rendered once, by this machine's own build; the Windows program
  # opens the same PDF beside it.
  manual="Морвель - Руководство пользователя.pdf"
  if [ ! -f "build/release/bin/$manual" ]; then
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build/release -j "$(nproc 2>/dev/null || echo 2)" --target morvel_manual
  fi
  cp "build/release/bin/$manual" "$dir/bin/"
  echo "built: $dir/bin/morvel.exe (windowed, runs headless too)"
else
  echo "built: $dir/bin/morvel.exe (headless)"
fi
