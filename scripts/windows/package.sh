#!/usr/bin/env bash
# The Windows installer and the portable ZIP of the windowed program.
#   scripts/windows/package.sh [--build-number N]
#     -> build/windows-package/Морвель-<version>-setup.exe   (NSIS: Program Files\Морвель, Start menu, uninstaller)
#        build/windows-package/Морвель-<version>-portable.zip (the same files; started with "p" the data stays beside it)
# Needs Qt for Windows in the cache (scripts/windows/build-deps.sh --with-qt).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/env.sh
build_number=0
if [ "${1:-}" = "--build-number" ]; then build_number=$2; fi
scripts/windows/bootstrap.sh
scripts/windows/build-deps.sh --with-qt
dir=build/windows-package
mkdir -p "$dir"
# The windowed program's build folder is shared with its tests (test.sh --ui): only
# what the build number touches is built again. The build number goes into the
# version resource and the installer alike.
build=${MORVEL_WINDOWS_BUILD_DIR:-build/windows-ui}
scripts/windows/build.sh --build-number "$build_number" "$build"

version=$(sed -n 's/^project(Morvel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
file_version="$version.$build_number"
stage="$dir/stage"
rm -rf "$stage"
mkdir -p "$stage"
manual="Морвель - Руководство пользователя.pdf"
cp "$build/bin/morvel.exe" "$build/bin/morvel.map" "$build/bin/perech-vlmr.xsd" \
   "$build/bin/perech-vlmr-additional.xml" "$build/bin/$manual" data/icons/morvel.ico "$stage/"
# The build keeps its debug information (over a hundred megabytes); the clerk's copy
# goes without it. Traces still name functions: the symbol map beside the program
# was made from the full build, and stripping moves no address.
x86_64-w64-mingw32-strip --strip-debug "$stage/morvel.exe"
# Qt's Russian texts are inside the program too; the file beside it would win.
cp "$(find /usr/share/qt6/translations -name qtbase_ru.qm | head -1)" "$stage/"

setup="$dir/Морвель-$version-setup.exe"
makensis -V2 -DSTAGE="$PWD/$stage" -DVERSION="$version" -DFILEVERSION="$file_version" \
  -DOUTFILE="$PWD/$setup" packaging/windows/morvel.nsi
echo "built: $setup ($(du -h "$setup" | cut -f1))"

# The portable ZIP: one folder, started by the command file in portable mode.
portable="$dir/Морвель-$version-portable.zip"
rm -rf "$dir/portable" "$portable"
mkdir -p "$dir/portable/Морвель"
cp "$stage"/* "$dir/portable/Морвель/"
# The comment is in the ANSI code page, as Notepad shows it; cmd.exe passes it over.
printf '@echo off\r\nrem Морвель в переносном режиме: настройки, списки и журналы остаются в этой папке.\r\nstart "" "%%~dp0morvel.exe" p\r\n' \
  | iconv -f UTF-8 -t CP1251 > "$dir/portable/Морвель/Морвель (переносной режим).cmd"
# Python's zipfile marks names beyond ASCII as UTF-8, which Explorer reads.
python3 - "$dir/portable" "$portable" <<'PY'
import os, sys, zipfile
root, out = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            path = os.path.join(folder, name)
            z.write(path, os.path.relpath(path, root))
PY
echo "built: $portable ($(du -h "$portable" | cut -f1))"
