#!/usr/bin/env bash
# Builds the third-party libraries of the Windows program (static, MinGW-w64) from
# Debian's own source packages into a cache outside the tree, so that nothing
# prebuilt is downloaded and later builds reuse what is there.
#
#   scripts/windows/build-deps.sh            # the headless program's libraries not built yet
#   scripts/windows/build-deps.sh --with-qt  # and Qt for the windowed program (an hour or more once)
#   MORVEL_WINDOWS_CACHE=DIR ...             # another cache (default ~/.cache/morvel-windows)
#
# Each library is one step with a stamp file; a step that failed or was stopped is
# done again from its start on the next call, the others are skipped. Every step
# prints how long it took. ICU is built twice, once for this machine (its tools make
# the data) and once for Windows, and takes most of the time.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/windows/env.sh

mkdir -p "$MORVEL_WINDOWS_CACHE"/{src,build,stamps} "$MORVEL_WINDOWS_PREFIX"/{bin,include,lib}
jobs=$(nproc 2>/dev/null || echo 2)
host=x86_64-w64-mingw32

ensure_packages() {
  scripts/windows/bootstrap.sh
}

# Debian's source of one package, unpacked once (with Debian's patches applied).
source_of() {
  local package=$1
  local dir
  dir=$(find "$MORVEL_WINDOWS_CACHE/src" -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -1)
  if [ -z "$dir" ]; then
    (cd "$MORVEL_WINDOWS_CACHE/src" && apt-get source -q "$package" >/dev/null 2>&1) \
      || { echo "apt-get source $package failed" >&2; return 1; }
    dir=$(find "$MORVEL_WINDOWS_CACHE/src" -maxdepth 1 -type d -name "$package-[0-9]*" | sort | tail -1)
  fi
  echo "$dir"
}

# Runs one step unless its stamp is there; its output goes to a log in the cache.
step() {
  local name=$1; shift
  local stamp="$MORVEL_WINDOWS_CACHE/stamps/$name.done"
  if [ -f "$stamp" ]; then
    echo "  $name: built already"
    return 0
  fi
  local log="$MORVEL_WINDOWS_CACHE/build/$name.log"
  local started=$SECONDS
  echo "  $name: building (log: $log)"
  # In the background, so that errexit holds inside the step: a condition such as
  # "if ! ( ... )" would switch it off and let a failed command pass unseen.
  ( set -e; "$@" ) >"$log" 2>&1 &
  if ! wait $!; then
    echo "  $name: FAILED after $((SECONDS - started)) s; the end of its log:" >&2
    tail -30 "$log" >&2
    return 1
  fi
  touch "$stamp"
  echo "  $name: done in $((SECONDS - started)) s"
}

fresh_build_dir() {
  rm -rf "$MORVEL_WINDOWS_CACHE/build/$1"
  mkdir -p "$MORVEL_WINDOWS_CACHE/build/$1"
  echo "$MORVEL_WINDOWS_CACHE/build/$1"
}

cross_configure() {
  "$@" --host=$host --prefix="$MORVEL_WINDOWS_PREFIX" --enable-static --disable-shared \
    CC=$host-gcc CXX=$host-g++ AR=$host-ar RANLIB=$host-ranlib \
    PKG_CONFIG_LIBDIR="$MORVEL_WINDOWS_PREFIX/lib/pkgconfig"
}

build_boost_headers() {
  # Boost is headers only for this program; the Linux package's headers serve.
  rm -f "$MORVEL_WINDOWS_PREFIX/include/boost"
  ln -s /usr/include/boost "$MORVEL_WINDOWS_PREFIX/include/boost"
}

build_pcre2() {
  local src build
  src=$(source_of pcre2); build=$(fresh_build_dir pcre2)
  cd "$build"
  cross_configure "$src/configure" --disable-pcre2grep-libz --disable-pcre2grep-libbz2 \
    --disable-pcre2test-libedit --disable-pcre2test-libreadline
  make -j"$jobs" libpcre2-8.la
  make install-libLTLIBRARIES install-includeHEADERS install-nodist_includeHEADERS install-pkgconfigDATA
}

build_curl() {
  local src build
  src=$(source_of curl); build=$(fresh_build_dir curl)
  cd "$build"
  # Plain HTTP is all the List server speaks; everything else stays out.
  cross_configure "$src/configure" --without-ssl --without-libpsl --without-brotli \
    --without-zstd --without-nghttp2 --without-libidn2 --without-libssh2 --without-librtmp \
    --with-zlib --disable-ldap --disable-ldaps --disable-rtsp --disable-dict --disable-telnet \
    --disable-tftp --disable-pop3 --disable-imap --disable-smtp --disable-gopher --disable-mqtt \
    --disable-ftp --disable-smb --disable-manual --disable-docs --enable-ipv6 \
    --with-winidn=no
  make -j"$jobs" -C lib
  make -C lib install
  make -C include install
  make install-pkgconfigDATA
}

build_libarchive() {
  local src build
  src=$(source_of libarchive); build=$(fresh_build_dir libarchive)
  # Debian's patches touch the autotools input; regenerate with this machine's
  # autotools, as Debian's own build does, instead of mixing two libtool versions.
  (cd "$src" && autoreconf -fi)
  cd "$build"
  # ZIP with deflate is what employers send; the other codecs stay out.
  cross_configure "$src/configure" --without-bz2lib --without-lzma --without-lzo2 \
    --without-zstd --without-lz4 --without-nettle --without-openssl --without-xml2 \
    --without-expat --without-libb2 --without-iconv --disable-bsdtar --disable-bsdcpio \
    --disable-bsdcat --disable-acl --disable-xattr
  make -j"$jobs" libarchive.la
  make install-libLTLIBRARIES install-includeHEADERS install-pkgconfigDATA
}

build_icu_host() {
  local src build
  src=$(source_of icu); build=$(fresh_build_dir icu-host)
  cd "$build"
  "$src/source/configure" --disable-tests --disable-samples --disable-extras
  make -j"$jobs"
}

build_icu() {
  local src build
  src=$(source_of icu); build=$(fresh_build_dir icu)
  cd "$build"
  cross_configure "$src/source/configure" --with-cross-build="$MORVEL_WINDOWS_CACHE/build/icu-host" \
    --disable-tests --disable-samples --disable-extras --disable-tools --with-data-packaging=static
  make -j"$jobs"
  make install
  # For Windows, ICU installs its static data library where DLLs go and without the
  # "lib" prefix; put it beside the other two, where CMake's FindICU looks.
  if [ -f "$MORVEL_WINDOWS_PREFIX/bin/sicudt.a" ]; then
    cp "$MORVEL_WINDOWS_PREFIX/bin/sicudt.a" "$MORVEL_WINDOWS_PREFIX/lib/libsicudt.a"
  fi
}

build_libxml2() {
  local src build
  src=$(source_of libxml2); build=$(fresh_build_dir libxml2)
  # As with libarchive: Debian's patches touch the autotools input.
  (cd "$src" && autoreconf -fi)
  cd "$build"
  # ICU converts the encodings libxml2 does not know itself (windows-1251 first of all).
  cross_configure "$src/configure" --with-icu --without-iconv --without-python --without-lzma \
    --without-zlib --without-http --without-ftp --without-debug --without-readline \
    --with-threads CPPFLAGS="-I$MORVEL_WINDOWS_PREFIX/include -DU_STATIC_IMPLEMENTATION" \
    LDFLAGS="-L$MORVEL_WINDOWS_PREFIX/lib" LIBS="-lstdc++"
  make -j"$jobs" libxml2.la
  make install-libLTLIBRARIES install-pkgconfigDATA
  make -C include install
}

build_httplib() {
  # Only the HTTP tests use it, and only its single header: Debian's source has it whole.
  local src
  src=$(source_of cpp-httplib)
  cp "$src/httplib.h" "$MORVEL_WINDOWS_PREFIX/include/httplib.h"
}

build_googletest() {
  # The unit tests run as Windows programs too; Debian ships GoogleTest as source.
  local build
  build=$(fresh_build_dir googletest)
  cmake -S /usr/src/googletest -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows/mingw-w64-x86_64.cmake" \
    -DMORVEL_WINDOWS_PREFIX="$MORVEL_WINDOWS_PREFIX" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$MORVEL_WINDOWS_PREFIX" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
  cmake --build "$build" -j "$jobs"
  cmake --install "$build"
}

# Qt for the windowed program, cross-built from Debian's qt6-base with this machine's
# Qt (the same version) as the host tools. Static, with the C and C++ runtimes inside,
# so that morvel.exe stays one file. Only what the program uses is built. The build
# folder is kept: a stopped build goes on where Ninja left it.
build_qt() {
  local src build
  src=$(source_of qt6-base)
  build="$MORVEL_WINDOWS_CACHE/build/qt"
  mkdir -p "$build"
  local host_cmake
  host_cmake=$(dirname "$(dirname "$(find /usr/lib -path '*/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake' | head -1)")")
  # Qt 6.4's Windows plugin asks the dynamic OpenGL loader for software rendering
  # even when OpenGL is left out, which does not compile: without OpenGL the answer
  # is simply no.
  sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
    "$src/src/plugins/platforms/windows/qwindowswindow.cpp"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$src" -B "$build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows/mingw-w64-x86_64.cmake" \
      -DMORVEL_WINDOWS_PREFIX="$MORVEL_WINDOWS_PREFIX" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
      -DCMAKE_INSTALL_PREFIX="$MORVEL_WINDOWS_PREFIX/qt6" -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_SHARED_LIBS=OFF -DFEATURE_static_runtime=ON \
      -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
      -DQT_BUILD_MANUAL_TESTS=OFF -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF \
      -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_concurrent=OFF \
      -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_icu=OFF \
      -DFEATURE_tabletevent=OFF -DFEATURE_openssl=OFF -DFEATURE_sql_sqlite=OFF \
      -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
      -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
      -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_md4c=OFF
  fi
  cmake --build "$build" -j "$jobs"
  cmake --install "$build"
  # Qt's own Russian texts are platform-independent files: Debian's serve, where the
  # Windows program's build looks for them beside its Qt.
  mkdir -p "$MORVEL_WINDOWS_PREFIX/qt6/translations"
  cp "$(find /usr/share/qt6/translations -name qtbase_ru.qm | head -1)" "$MORVEL_WINDOWS_PREFIX/qt6/translations/"
}

started=$SECONDS
echo "Windows libraries into $MORVEL_WINDOWS_PREFIX"
ensure_packages
step boost-headers build_boost_headers
step pcre2 build_pcre2
step curl build_curl
step libarchive build_libarchive
step icu-host build_icu_host
step icu build_icu
step libxml2 build_libxml2
step googletest build_googletest
step cpp-httplib build_httplib
if [ "${1:-}" = "--with-qt" ]; then
  step qt build_qt
fi
echo "Windows libraries ready in $((SECONDS - started)) s"
