#!/usr/bin/env bash
# Sourced by the browser build's scripts: points Debian's Emscripten at a configuration of our own
# with a writable cache in the build folder (the packaged cache is read-only and frozen), seeded
# from the packaged one so that only what it lacks is built, and gives Node Debian's modules
# (Emscripten's JavaScript optimiser needs acorn). Needs $web_build (the browser build folder).
em_root=/usr/share/emscripten
em_dir=$web_build/emscripten
mkdir -p "$em_dir"
if [[ ! -f "$em_dir/cache/sysroot_install.stamp" ]]; then
  rm -rf "$em_dir/cache.tmp"
  cp -a "$em_root/cache" "$em_dir/cache.tmp"
  rm -f "$em_dir/cache.tmp/cache.lock"
  mv "$em_dir/cache.tmp" "$em_dir/cache"
fi
sed -e '/^FROZEN_CACHE/d' "$em_root/.emscripten" >"$em_dir/config"
cat >>"$em_dir/config" <<CONFIG

FROZEN_CACHE = False
CACHE = '$em_dir/cache'
CONFIG
export EM_CONFIG=$em_dir/config
export EM_CACHE=$em_dir/cache
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
