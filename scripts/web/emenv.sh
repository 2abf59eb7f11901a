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
# Rewritten only when it changes: Emscripten checks its set-up again when the file is newer.
{
  sed -e '/^FROZEN_CACHE/d' "$em_root/.emscripten"
  printf "\nFROZEN_CACHE = False\nCACHE = '%s'\n" "$em_dir/cache"
} >"$em_dir/config.new"
if cmp -s "$em_dir/config.new" "$em_dir/config"; then
  rm "$em_dir/config.new"
else
  mv "$em_dir/config.new" "$em_dir/config"
fi
export EM_CONFIG=$em_dir/config
export EM_CACHE=$em_dir/cache
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
