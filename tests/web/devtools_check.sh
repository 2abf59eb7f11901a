#!/usr/bin/env bash
# The browser check's DevTools client against headless Chromium (tests/web/devtools_check.mjs).
# Exits 77 (skipped) on a machine without Chromium or Node, or with $IRONSINK_SKIP_WEB set.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ -n "${IRONSINK_SKIP_WEB:-}" ]]; then
  echo "devtools_check.sh: IRONSINK_SKIP_WEB is set: the DevTools client's checks are skipped"
  exit 77
fi
for tool in chromium node; do
  if ! command -v "$tool" >/dev/null; then
    echo "devtools_check.sh: $tool is not installed: the DevTools client's checks are skipped" \
      "(scripts/web/packages.sh installs what they need)"
    exit 77
  fi
done
exec node "$here/devtools_check.mjs"
