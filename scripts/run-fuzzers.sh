#!/usr/bin/env bash
# Runs each fuzzer built in build/fuzz for the given number of seconds (60)
# over its work corpus, build/fuzz/corpus/<target>: the committed seed corpus
# copied in, plus what earlier runs added. The seed corpus itself is never
# changed. Fails when a fuzzer finds an input that breaks a rule, crashes,
# hangs or runs out of memory; the input is kept in build/fuzz/findings.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
failed=()
# One fuzzer for each seed corpus, as tests/fuzz/CMakeLists.txt builds them.
for corpus in "$root"/tests/fuzz/corpus/*/; do
  target=$(basename "$corpus")
  work=$build/corpus/$target
  findings=$build/findings/$target
  log=$build/$target.log
  mkdir -p "$work" "$findings"
  cp "$corpus"* "$work/"
  options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$findings/")
  if [ -f "$root/tests/fuzz/$target.dict" ]; then options+=(-dict="$root/tests/fuzz/$target.dict"); fi
  echo "== $target: $seconds s, log in ${log#"$root"/}"
  if "$build/tests/fuzz/${target}_fuzz" "${options[@]}" "$work" >"$log" 2>&1; then
    result="no finding"
  else
    result="FINDING in ${findings#"$root"/}"
    failed+=("$target")
    grep -E -A12 'broken rule|ERROR|runtime error|terminate called' "$log" | head -40 || tail -30 "$log"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  coverage=$(echo "$done_line" | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\) corp: \([0-9]*\)\/\([^ ]*\).*/\1 edges, \2 features, corpus \3 inputs (\4)/p')
  echo "   ${runs:-?} executions, ${coverage:-coverage not reported}, ${rate:-?} per second: $result"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
