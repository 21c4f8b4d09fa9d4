#!/usr/bin/env bash
# The Debian package in a clean Debian 12 root, as a workstation gets it: the root
# is made with debootstrap (kept as a tarball in ~/.cache/morvel-debroot for the
# next time), the package installed there with apt, which brings its dependencies;
# then, from a folder of its own, a headless run of the demo data against the
# package's List server, and the window started under a virtual X server.
#   scripts/test-deb.sh        (as root: it mounts and chroots)
set -euo pipefail
cd "$(dirname "$0")/.."
say() { printf '%s %s\n' "$(date +%H:%M:%S)" "$*"; }
fail() { say "FAILED: $*"; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "run as root: debootstrap and chroot need it" >&2; exit 2; }

scripts/package-deb.sh >/dev/null
package=$(ls build/package/morvel_*.deb)
say "package: $(basename "$package"), $(du -h "$package" | cut -f1); Depends: $(dpkg-deb --field "$package" Depends)"

command -v debootstrap >/dev/null || apt-get install -y -q --no-install-recommends debootstrap >/dev/null
cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvel-debroot
base="$cache/bookworm-minbase.tar"
mkdir -p "$cache"
if [ ! -f "$base" ]; then
  say "debootstrap bookworm (once, into $base)"
  rm -rf "$cache/root"
  debootstrap --variant=minbase bookworm "$cache/root" http://deb.debian.org/debian >"$cache/debootstrap.log" 2>&1 \
    || { tail -20 "$cache/debootstrap.log"; fail "debootstrap"; }
  tar -C "$cache/root" -cf "$base" .
  rm -rf "$cache/root"
fi

root=$(mktemp -d /tmp/morvel-debroot.XXXXXX)
cleanup() {
  for m in dev/pts dev proc sys; do umount -l "$root/$m" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$base"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t sysfs sys "$root/sys"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

say "apt-get install ./$(basename "$package") in the clean root"
cp "$package" "$root/tmp/"
in_root sh -c "apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
  --no-install-recommends /tmp/$(basename "$package") xvfb xauth x11-utils" >"$root/tmp/apt.log" 2>&1 \
  || { tail -20 "$root/tmp/apt.log"; fail "apt-get install"; }
grep -E "^(Setting up|Unpacking) morvel" "$root/tmp/apt.log" | sed 's/^/    /'
for f in /usr/bin/morvel /usr/bin/morvel-list-server /usr/share/morvel/perech-vlmr.xsd \
         /usr/share/morvel/perech-vlmr-additional.xml "/usr/share/morvel/Морвель - Руководство пользователя.pdf" \
         /usr/share/applications/morvel.desktop /usr/share/icons/hicolor/256x256/apps/morvel.png; do
  [ -e "$root$f" ] || fail "the package installed no $f"
done

say "headless run of the demo data from another folder"
mkdir -p "$root/srv/demo" "$root/srv/Отчёты" "$root/home/clerk"
cp -r demo/is demo/lists "$root/srv/demo/"
in_root sh -c 'morvel-list-server --lists /srv/demo/lists --port 0 > /tmp/server.out 2>/dev/null & echo $! > /tmp/server.pid'
for _ in $(seq 100); do [ -s "$root/tmp/server.out" ] && break; sleep 0.1; done
port=$(head -1 "$root/tmp/server.out")
mkdir -p "$root/root/.config/Morvel"
printf '[SummListServer]\r\nName=127.0.0.1\r\nPort=%s\r\nApp=list4\r\nConnect=1\r\n[Options]\r\nDebug=1\r\nTerritoryControl=1\r\nStaff=1\r\nNameList=1\r\nWithList=1\r\n' \
  "$port" > "$root/root/.config/Morvel/MorvelConfig.ini"
code=0
in_root sh -c 'cd /home/clerk && morvel bpi /srv/demo/is /srv/Отчёты' || code=$?
kill "$(cat "$root/tmp/server.pid")" 2>/dev/null || true
[ "$code" = 30 ] || fail "the demo run ended with $code, not 30"
ls "$root/srv/Отчёты"/MORVEL-*.html >/dev/null || fail "no protocol"
say "ran: exit code $code, $(basename "$(ls "$root/srv/Отчёты"/MORVEL-*.html)")"

say "the window under a virtual X server"
in_root sh -c 'cd /home/clerk && xvfb-run -a sh -c "morvel & sleep 8; xwininfo -root -tree > /tmp/windows.txt; kill \$!"' \
  >/dev/null 2>&1 || true
grep -q '"Морвель' "$root/tmp/windows.txt" || { cat "$root/tmp/windows.txt"; fail "no window titled Морвель"; }
say "window: $(grep -o '"Морвель[^"]*"' "$root/tmp/windows.txt" | head -1)"
say "PASSED"
