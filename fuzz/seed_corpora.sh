#!/usr/bin/env bash
# Seed corpora for the fuzz targets from the game's own content and scenarios:
#   fuzz/seed_corpora.sh BUILD_DIR CORPUS_DIR
# fills CORPUS_DIR/png (the smaller pictures), plist (particles and atlases), layout (every
# layout) and scenario (every scenario and runner fixture). Existing entries are kept.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:?usage: fuzz/seed_corpora.sh BUILD_DIR CORPUS_DIR}"
out="${2:?usage: fuzz/seed_corpora.sh BUILD_DIR CORPUS_DIR}"
res="$build/res"
test -d "$res" || { echo "seed_corpora: $res: no built content (build the game first)" >&2; exit 2; }
mkdir -p "$out"/{png,plist,layout,scenario}
# Entries are named by their path so that seeds from different folders never collide.
copy() {  # copy FILE FOLDER
  local name="${1#"$here"/}"
  name="${name#"$res"/}"
  cp "$1" "$2/${name//\//_}"
}
while IFS= read -r f; do copy "$f" "$out/png"; done < <(find "$res" -name '*.png' -size -12k | sort | head -n 150)
while IFS= read -r f; do copy "$f" "$out/plist"; done < <(find "$res" -name '*.plist' | sort)
while IFS= read -r f; do copy "$f" "$out/layout"; done < <(find "$res" -name '*.csb' | sort)
while IFS= read -r f; do copy "$f" "$out/scenario"; done < <(find "$here/scenarios" "$here/tests/fixtures/scenario" -name '*.txt' | sort)
for t in png plist layout scenario; do echo "seed_corpora: $t: $(ls "$out/$t" | wc -l) entries"; done
