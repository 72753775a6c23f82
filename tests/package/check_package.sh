#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks what it ships: exactly the
# expected files, the dependencies, lintian with no error or warning, the AppStream metadata,
# the desktop entry, and a manual page in step with the README.
# usage: check_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/flimbrel_*.deb)

# Exactly these files: nothing of the tests, benchmarks or third-party code slips in.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
expected=$(sort <<'LIST'
./usr/bin/flimbrel
./usr/share/applications/org.flimbrel.Flimbrel.desktop
./usr/share/doc/flimbrel/changelog.gz
./usr/share/doc/flimbrel/copyright
./usr/share/icons/hicolor/48x48/apps/flimbrel.png
./usr/share/icons/hicolor/scalable/apps/flimbrel.svg
./usr/share/man/man1/flimbrel.1.gz
./usr/share/metainfo/org.flimbrel.Flimbrel.metainfo.xml
LIST
)
[ "$files" = "$expected" ] || fail "the package holds other files than expected:
$(diff <(echo "$expected") <(echo "$files") || true)"

# The dependencies are computed from the binary, so Qt's widget library must be among them.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libqt6widgets6' <<<"$depends" || fail "Depends lacks Qt Widgets: $depends"

version=$(dpkg-deb -f "$deb" Version)
latest=$(dpkg-parsechangelog -l "$source/packaging/changelog" -S Version)
[ "$version" = "$latest" ] || fail "the package is $version but the changelog's latest entry is $latest"

lintian --fail-on error,warning "$deb" 2>/dev/null || fail "lintian found errors or warnings"

# The installed tree, so the metadata is checked against the desktop entry it launches. Strict:
# a hint fails too, such as a tag this release's AppStream does not know or calls deprecated.
dpkg-deb -x "$deb" "$out/root"
appstreamcli validate-tree --no-net --strict "$out/root" >"$out/appstream.log" ||
  { cat "$out/appstream.log"; fail "the AppStream metadata is not valid"; }
desktop-file-validate "$out/root/usr/share/applications/org.flimbrel.Flimbrel.desktop"

# The manual page names every command with its keys and every message the README lists.
manual=$(MANWIDTH=200 man -P cat -l "$out/root/usr/share/man/man1/flimbrel.1.gz" 2>&1)
readme_table() {  # prints the given columns of the README table whose header starts so
  awk -F'|' -v head="$1" -v cols="$2" '
    index($0, head) == 1 { inside = 1; next }
    inside && /^\| ---/ { next }
    inside && /^\|/ { n = split(cols, c, " "); line = "";
                      for (i = 1; i <= n; i++) { v = $(c[i]); gsub(/^ +| +$/, "", v); line = line v "\t" }
                      print line; next }
    { inside = 0 }' "$source/README.md"
}
while IFS=$'\t' read -r command keys; do
  grep -F -- "$command" <<<"$manual" | grep -qF -- "$keys" || fail "the manual page lacks \"$command\" with its keys \"$keys\""
done < <(readme_table '| command | menu | keys |' '2 4')
while IFS=$'\t' read -r message; do
  grep -qF -- "$message" <<<"$manual" || fail "the manual page lacks the message \"$message\""
done < <(readme_table '| problem | message |' '3')

echo "package ok: $(basename "$deb"); Depends: $depends"
