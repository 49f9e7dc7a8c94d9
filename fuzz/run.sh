#!/usr/bin/env bash
# Runs every fuzz target for a while on its corpus, with the dictionaries:
#   fuzz/run.sh FUZZ_BUILD_DIR CORPUS_DIR [SECONDS_EACH] [AT_ONCE] [WORKERS_EACH]
# (FUZZ_BUILD_DIR configured with CC=clang CXX=clang++ -DSPLASH_FUZZ=ON; CORPUS_DIR from
# fuzz/seed_corpora.sh). AT_ONCE targets run side by side (default 2), each with WORKERS_EACH
# fuzzing processes (default 1). Prints each target's executions; exit code 1 when a target found
# a crash, a leak or a sanitizer report, whose input then lies in CORPUS_DIR/crashes.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
usage="usage: fuzz/run.sh FUZZ_BUILD_DIR CORPUS_DIR [SECONDS_EACH] [AT_ONCE] [WORKERS_EACH]"
build="${1:?$usage}"
corpus="${2:?$usage}"
seconds="${3:-60}"
at_once="${4:-2}"
workers="${5:-1}"
mkdir -p "$corpus/crashes"
# Whole paths: each target runs in a folder of its own.
build="$(cd "$build" && pwd)"
corpus="$(cd "$corpus" && pwd)"

fuzz_one() {  # fuzz_one TARGET: runs it, then prints its line; exit code 0 when nothing was found
  local target=$1 dict=() parallel=() log="$corpus/fuzz_$1.log"
  case $target in
    plist) dict=(-dict="$here/plist.dict") ;;
    layout) dict=(-dict="$here/layout.dict") ;;
    scenario) dict=(-dict="$here/scenario.dict") ;;
  esac
  # Several workers share the corpus; each writes its own log (fuzz-N.log) in the working folder.
  [ "$workers" -gt 1 ] && parallel=(-workers="$workers" -jobs="$workers")
  mkdir -p "$corpus/$target" "$corpus/work-$target"
  (cd "$corpus/work-$target" && "$build/bin/fuzz_$target" "${dict[@]}" "${parallel[@]}" \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$corpus/crashes/${target}-" \
    "$corpus/$target") >"$log" 2>&1
  local code=$?
  [ "$workers" -gt 1 ] && cat "$corpus/work-$target"/fuzz-*.log >>"$log" 2>/dev/null
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | awk '{s += $1} END {if (NR) print s}')
  local found
  found=$(grep -c -E '^==[0-9]+==ERROR|runtime error:|^SUMMARY: libFuzzer' "$log")
  echo "fuzz_$target: exit $code, ${runs:-?} executions in ${seconds} s, corpus $(ls "$corpus/$target" | wc -l) entries, $found findings"
  [ "$code" -eq 0 ] && [ "$found" -eq 0 ]
}

status=0
running=0
for target in png plist layout scenario; do
  if [ "$running" -ge "$at_once" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
[ $status -eq 0 ] || echo "fuzz: a target found a fault; its input is in $corpus/crashes" >&2
exit $status
