#!/usr/bin/env bash
# Installs what playing needs, builds only the game and its content (build-play/, no tests) and
# plays: in a window when there is a display, otherwise the demo scenario runs headless and
# leaves its screenshots in build-play/screenshots/. Options go to the game (scripts/play.sh --mute).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$here/build-play"
"$here/scripts/install-deps.sh" --play
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DSPLASH_BENCH=OFF >/dev/null
cmake --build "$dir" --target splashmoor -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$dir/bin/splashmoor" "$@"
fi
shots="$dir/screenshots"
mkdir -p "$shots"
status=0
"$dir/bin/splashmoor" --headless --scenario "$here/scenarios/demo.txt" --trace "$shots/demo-trace.txt" \
  --shots "$shots" "$@" || status=$?
echo "No display: the demo played headless; its screenshots are in $shots/ (the trace: $shots/demo-trace.txt)"
exit "$status"
