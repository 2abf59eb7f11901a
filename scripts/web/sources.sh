#!/usr/bin/env bash
# Fetches the Debian source packages that the browser build compiles for WebAssembly into
# $web_build/src, with apt-get source and a private apt configuration in the build folder (its
# own deb-src list, lists and cache; the system's apt configuration is not touched).
# Usage: scripts/web/sources.sh WEB_BUILD_DIR PACKAGE...
set -euo pipefail
web_build=$1
shift
apt_dir=$web_build/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$web_build/src"
# The same archive and suites as the machine's binary packages, as source lines.
suites=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
cat >"$apt_dir/sources.list" <<LIST
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suites main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suites-updates main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security $suites-security main
LIST
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=/dev/null"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Debug::NoLocking=1"
)
if [[ ! -f "$apt_dir/updated" ]]; then
  apt-get "${apt_opts[@]}" update -qq
  touch "$apt_dir/updated"
fi
cd "$web_build/src"
for p in "$@"; do
  if [[ -f "$p.stamp" ]]; then continue; fi
  rm -rf "$p.tmp" && mkdir "$p.tmp"
  if (cd "$p.tmp" && apt-get "${apt_opts[@]}" source -qq --download-only "$p" >/dev/null 2>&1); then
    (cd "$p.tmp" && dpkg-source -x --no-check ./*.dsc "$p" >/dev/null)
  else
    # The mirror may lack a Debian part (a patch archive); the upstream archive that the
    # package is built from is then used as it is, and the log says so.
    orig=$(find "$p.tmp" -maxdepth 1 -name "*.orig.tar.*" | head -n1)
    if [[ -z "$orig" ]]; then
      echo "scripts/web/sources.sh: apt-get source $p failed and fetched no upstream archive;" \
        "check the network and $apt_dir/sources.list" >&2
      exit 1
    fi
    echo "scripts/web/sources.sh: $p: the Debian changes could not be fetched; using $(basename "$orig")" >&2
    mkdir "$p.tmp/$p" && tar -xf "$orig" -C "$p.tmp/$p" --strip-components=1
  fi
  rm -rf "$p" && mv "$p.tmp/$p" "$p" && rm -rf "$p.tmp"
  touch "$p.stamp"
done
