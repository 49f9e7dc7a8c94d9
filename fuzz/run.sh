#!/usr/bin/env bash
# Runs every fuzz target for a while on its corpus, with the dictionaries:
#   fuzz/run.sh FUZZ_BUILD_DIR CORPUS_DIR [SECONDS_EACH]
# (FUZZ_BUILD_DIR configured with CC=clang CXX=clang++ -DSPLASH_FUZZ=ON; CORPUS_DIR from
# fuzz/seed_corpora.sh). Prints each target's executions; new findings go to CORPUS_DIR/crashes.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: fuzz/run.sh FUZZ_BUILD_DIR CORPUS_DIR [SECONDS_EACH]}"
corpus="${2:?usage: fuzz/run.sh FUZZ_BUILD_DIR CORPUS_DIR [SECONDS_EACH]}"
seconds="${3:-60}"
mkdir -p "$corpus/crashes"
status=0
for target in png plist layout scenario; do
  dict=()
  case $target in
    plist) dict=(-dict="$here/plist.dict") ;;
    layout) dict=(-dict="$here/layout.dict") ;;
    scenario) dict=(-dict="$here/scenario.dict") ;;
  esac
  mkdir -p "$corpus/$target"
  log="$corpus/fuzz_$target.log"
  "$build/bin/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$corpus/crashes/${target}-" "$corpus/$target" >"$log" 2>&1
  code=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  entries=$(ls "$corpus/$target" | wc -l)
  echo "fuzz_$target: exit $code, $runs executions in ${seconds} s, corpus $entries entries"
  [ $code -eq 0 ] || status=1
done
exit $status
