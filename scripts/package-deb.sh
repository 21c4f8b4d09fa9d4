#!/usr/bin/env bash
# Builds the Debian package of Морвель: the program, the reference List server, the
# schema and classifier file, the user manual, a desktop entry and the icon, for
# the prefix /usr. Its dependencies come from the libraries the programs use
# (dpkg-shlibdeps).
#   scripts/package-deb.sh [build folder]   (default build/package) -> <folder>/morvel_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
dir=${1:-build/package}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DMORVEL_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)"
(cd "$dir" && cpack -G DEB >/dev/null)
package=$(ls "$dir"/morvel_*.deb)
echo "built: $package ($(du -h "$package" | cut -f1))"
dpkg-deb --field "$package" Depends
