#!/usr/bin/env bash
# Installs the browser test's DevTools-protocol client (playwright-core, which never downloads
# a browser of its own: the test drives the machine's Chromium) from npm into
# WEB_BUILD_DIR/node, once, and prints the folder of its module.
# Usage: scripts/web/client.sh WEB_BUILD_DIR
set -euo pipefail
dir=$1/node
version=1.66.1
if [[ ! -f "$dir/node_modules/playwright-core/package.json" ]] ||
  ! grep -q "\"version\": \"$version\"" "$dir/node_modules/playwright-core/package.json"; then
  mkdir -p "$dir"
  echo '{"name": "ironsink-web-test", "private": true}' >"$dir/package.json"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$dir" --no-audit --no-fund --silent \
    "playwright-core@$version" >&2
fi
echo "$dir/node_modules/playwright-core"
