#!/usr/bin/env bash
# Installs what is missing, builds and plays: in a window when there is a display, otherwise
# the demo scenario runs headless and leaves its screenshots in build/screenshots/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$here/build/bin/splashmoor" "$@"
else
  mkdir -p "$here/build/screenshots"
  exec "$here/build/bin/splashmoor" --headless --scenario "$here/scenarios/demo.txt" \
    --trace "$here/build/screenshots/demo-trace.txt" "$@"
fi
