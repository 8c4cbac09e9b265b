#!/usr/bin/env bash
# Makes the Debian package from a clean clone of the current commit and checks
# it as a user of it would meet it: lintian, whether apt could install it
# here, and an installation into a scratch root whose programs start.
#
#   scripts/package.sh [OUTPUT_DIR]     (default: ./dist)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$top/dist}" && cd "${1:-$top/dist}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

git clone -q --no-local "$top" "$work/src"
git -C "$work/src" checkout -q "$(git -C "$top" rev-parse HEAD)"
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCH=OFF ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
cmake --build "$work/build" -j "$(nproc)" >/dev/null
(cd "$work/build" && cpack -G DEB >/dev/null)
deb=$(ls "$work"/build/lumora-crm_*.deb)
cp "$deb" "$out/"
deb=$out/$(basename "$deb")
echo "== $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends

echo "== lintian"
lintian --info --display-info --pedantic "$deb" || true
lintian "$deb" >/dev/null 2>&1 || { echo "lintian reports errors" >&2; exit 1; }

echo "== apt-get install --simulate"
apt-get install --simulate "$deb" | grep -E '^(Inst|Conf) lumora-crm' || { echo "apt cannot install it" >&2; exit 1; }

echo "== dpkg --root (scratch root)"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The scratch root holds no libraries: the dependencies are the host's.
dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless -i "$deb" >/dev/null 2>&1
dpkg --root="$root" -L lumora-crm | grep -E 'bin/|Help.pdf|\.desktop|metainfo|256x256'
"$root/usr/bin/lumora-crm" --version
"$root/usr/bin/lumora-crm" --paths
data=$work/data
mkdir "$data"
"$root/usr/bin/lumora-crm-initdb" --sqlite "$data/crm.db" --udl "$data/Connect.udl" --admin admin --demo 10
(cd "$data" && LUMORA_PASSWORD= "$root/usr/bin/lumora-crm" --report 1 --pdf clients.pdf --user admin)
pdfinfo "$data/clients.pdf" | grep Pages
# The window itself, offscreen, for a few seconds: it must come up and stay up.
(cd "$data" && QT_QPA_PLATFORM=offscreen timeout 5 "$root/usr/bin/lumora-crm") && status=0 || status=$?
[ "$status" -eq 124 ] || { echo "the installed program ended by itself (exit $status)" >&2; exit 1; }
echo "the installed program started and ran until stopped"
