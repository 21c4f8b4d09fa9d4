# Where the Windows build keeps what outlives the tree; sourced by the Windows scripts.
: "${MORVEL_WINDOWS_CACHE:=${XDG_CACHE_HOME:-$HOME/.cache}/morvel-windows}"
MORVEL_WINDOWS_PREFIX="$MORVEL_WINDOWS_CACHE/prefix"
export MORVEL_WINDOWS_CACHE MORVEL_WINDOWS_PREFIX

# Makes the wine prefix $WINEPREFIX when it is missing and gives it the fonts a
# Windows has (Tahoma above all, the windows' face). Debian's wine does not load
# fonts-wine's files from where that package puts them, and without them Qt finds
# only fonts that leave the Latin letters of edit fields undrawn; a font in the
# prefix's Windows\Fonts is loaded as on Windows.
prepare_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$fonts/tahoma.ttf" ]; then
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/*.tt[fc] "$fonts/" 2>/dev/null || true
  fi
}
