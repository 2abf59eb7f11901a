#!/usr/bin/env bash
# Installs a build into a fresh prefix (cmake --install) and checks what a desktop needs: the
# game plays headless from another folder, the desktop entry, both icons, the AppStream
# metainfo (appstreamcli validate), the manual page, the licence and the changelog are in place,
# and the executable is stripped.
# Usage: scripts/install_check.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/ironsink-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
fail() { echo "install check: $*" >&2; exit 1; }

id=org.ironsink.IronSink
for f in bin/ironsink share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
  share/doc/ironsink/copyright share/doc/ironsink/changelog.gz share/man/man6/ironsink.6.gz \
  share/ironsink/assets/project.json \
  share/icons/hicolor/256x256/apps/$id.png share/icons/hicolor/64x64/apps/$id.png; do
  [[ -f "$prefix/$f" ]] || fail "$f is not installed"
done
if readelf -S "$prefix/bin/ironsink" | grep -q '\.symtab'; then fail "bin/ironsink is not stripped"; fi
if command -v man >/dev/null; then
  man_log=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$prefix/share/man/man6/ironsink.6.gz" 2>&1 >/dev/null) || fail "man cannot read the manual page"
  [[ -z "$man_log" ]] || { echo "$man_log"; fail "the manual page has faults"; }
fi
python3 - "$prefix/share/icons/hicolor" <<'PY' || fail "an icon is not the PNG of its size"
import struct, sys
for size in (256, 64):
    with open(f"{sys.argv[1]}/{size}x{size}/apps/org.ironsink.IronSink.png", "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", size
    assert struct.unpack(">II", head[16:24]) == (size, size), size
PY
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log"; fail "appstreamcli refuses the metainfo"; }
else
  fail "appstreamcli is missing (scripts/deps.sh installs it)"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the desktop entry is refused"
fi

# The prefix may be anywhere: move it, then play from an unrelated folder.
mv "$prefix" "$work/moved"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
env -u DISPLAY -u WAYLAND_DISPLAY "$work/moved/bin/ironsink" --headless --autoplay --seconds 30 \
  --trace trace.jsonl >run.log 2>&1 || { cat run.log; fail "the installed game did not play"; }
grep -q '"call":"level_started"' trace.jsonl || fail "the installed game started no stage"
echo "install check: the installed game played 30 s headless from $work/elsewhere"
