#!/usr/bin/env bash
# `cmake --install` gives a game that runs from any folder: bin/prowl finds share/prowl/assets
# beside it (also after the prefix moves or through a link), with a desktop entry and its icon.
# Usage: InstallTest.sh CMAKE BUILD_DIR
set -uo pipefail
cmake=$1 build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }
for f in bin/prowl share/prowl/assets/build.json share/prowl/assets/scenes/Start.json \
  share/applications/prowl.desktop share/icons/hicolor/scalable/apps/prowl.svg; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/prowl" ] || fail "bin/prowl is not executable"
grep -qx 'Exec=prowl' "$prefix/share/applications/prowl.desktop" || fail "the desktop entry does not start prowl"
grep -qx 'Icon=prowl' "$prefix/share/applications/prowl.desktop" || fail "the desktop entry names no prowl icon"
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/prowl.svg" || fail "the icon is no SVG"

# run PREFIX ARGS...: the installed game, started from an unrelated folder; exit status, stderr in $tmp/err
run() {
  local exe=$1
  shift
  (cd "$tmp/elsewhere" && "$exe" --headless --frames 5 --data-dir "$tmp/data" "$@" 2>"$tmp/err" >/dev/null)
}
mkdir -p "$tmp/elsewhere"
run "$prefix/bin/prowl" || fail "the installed game did not run: $(cat "$tmp/err")"

# It reads its own copy of the assets, not the source tree's.
printf '{"objects":[{"name":"Only"}]}\n' >"$prefix/share/prowl/assets/scenes/InstalledOnly.json"
run "$prefix/bin/prowl" --scene InstalledOnly || fail "the installed assets were not read: $(cat "$tmp/err")"

mv "$prefix" "$tmp/moved"
run "$tmp/moved/bin/prowl" --scene InstalledOnly || fail "a moved install did not run: $(cat "$tmp/err")"
mkdir -p "$tmp/links" && ln -s "$tmp/moved/bin/prowl" "$tmp/links/prowl"
run "$tmp/links/prowl" --scene InstalledOnly || fail "a link to the game did not run: $(cat "$tmp/err")"

rm -rf "$tmp/moved/share/prowl/assets"
run "$tmp/moved/bin/prowl"
code=$?
[ $code -eq 2 ] || fail "without assets the game exited with $code, want 2"
grep -q "cannot find the game's assets" "$tmp/err" || fail "without assets it said: $(cat "$tmp/err")"

[ $failures -eq 0 ] && echo "install: the installed game runs from anywhere" || exit 1
