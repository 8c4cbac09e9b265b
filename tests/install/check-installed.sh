#!/usr/bin/env bash
# Installs the build into a temporary prefix and tries the installed program
# as an administrator would: its files are where the desktop looks for them,
# it prints a report from a demonstration database without a display, and it
# keeps CRM.ini and BackUp beside itself only when it may write there.
#
#   check-installed.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
# Others (the unprivileged user below) must reach the prefix.
chmod 755 "$work"
prefix=$work/prefix
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_equal() { [ "$2" = "$3" ] || fail "$1: expected '$3', got '$2'"; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# What the desktop, man and the help command look for.
for file in bin/lumora-crm bin/lumora-crm-initdb share/lumora-crm/Help.pdf \
    share/applications/example.lumora.crm.desktop share/metainfo/example.lumora.crm.metainfo.xml \
    share/icons/hicolor/scalable/apps/lumora-crm.svg share/icons/hicolor/48x48/apps/lumora-crm.png \
    share/icons/hicolor/256x256/apps/lumora-crm.png share/man/man1/lumora-crm.1.gz \
    share/man/man1/lumora-crm-initdb.1.gz share/man/zh_CN/man1/lumora-crm.1.gz; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
desktop-file-validate "$prefix/share/applications/example.lumora.crm.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/example.lumora.crm.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate"
[ "$(file -b --mime-type "$prefix/share/icons/hicolor/48x48/apps/lumora-crm.png")" = image/png ] || fail "48x48 icon is no PNG"

# Usage in both languages, from both programs.
for program in lumora-crm lumora-crm-initdb; do
  usage=$("$prefix/bin/$program" --help)
  grep -q '用法' <<<"$usage" || fail "$program --help has no Chinese usage"
  grep -q 'Usage' <<<"$usage" || grep -q 'Create' <<<"$usage" || fail "$program --help has no English"
done

# A demonstration database and a report printed from it, without a display.
data=$work/data
mkdir "$data"
"$prefix/bin/lumora-crm-initdb" --sqlite "$data/crm.db" --udl "$data/Connect.udl" --admin admin \
  --demo 20 --seed 7 >/dev/null
(cd "$data" && LUMORA_PASSWORD= QT_QPA_PLATFORM=offscreen "$prefix/bin/lumora-crm" --report 1 --pdf clients.pdf --user admin) ||
  fail "the installed program did not print report 1"
if [ -s "$data/clients.pdf" ]; then
  text=$(pdftotext -enc UTF-8 "$data/clients.pdf" -)
  company=$(sqlite3 "$data/crm.db" 'SELECT "CoName" FROM "ClientData" ORDER BY "ID" LIMIT 1')
  grep -qF "$company" <<<"$text" || fail "report 1 does not list the client '$company'"
else
  fail "report 1 wrote no clients.pdf"
fi

# Where the files go. HOME and the XDG folders point into the scratch folder,
# so that nobody's real settings are touched.
home=$work/home
mkdir -p "$home"
locations() {
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" "$@" "$prefix/bin/lumora-crm" --paths
}
value() { sed -n "s/^$1=//p" <<<"$2"; }

beside=$(locations)
expect_equal "CRM.ini beside a writable program" "$(value CRM.ini "$beside")" "$prefix/bin/CRM.ini"
expect_equal "BackUp beside a writable program" "$(value BackUp "$beside")" "$prefix/bin/BackUp"
[ ! -e "$home/.config/Lumora" ] || fail "a writable program made a settings folder in the home folder"
expect_equal "Help.pdf of the installation" "$(value Help.pdf "$beside")" "$prefix/share/lumora-crm/Help.pdf"

chmod a-w "$prefix/bin"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  # Root writes into any folder; the read-only case is a user's.
  chown -R 65534:65534 "$home"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
installed=$(locations "${as_user[@]}")
expect_equal "CRM.ini of a read-only program" "$(value CRM.ini "$installed")" "$home/.config/Lumora/CRM.ini"
expect_equal "BackUp of a read-only program" "$(value BackUp "$installed")" "$home/.local/share/Lumora/BackUp"
[ -d "$home/.config/Lumora" ] || fail "the settings folder was not created"
[ -d "$home/.local/share/Lumora" ] || fail "the data folder was not created"
[ ! -e "$prefix/bin/CRM.ini" ] || fail "CRM.ini was written beside the read-only program"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) of the installed program failed" >&2
  exit 1
fi
echo "installed program: files, usage, report 1 and file locations as expected"
