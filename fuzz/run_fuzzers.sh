#!/usr/bin/env bash
# run_fuzzers.sh BUILD [SECONDS]: runs every libFuzzer binary of BUILD/fuzz side by side for
# SECONDS each (60 unless given), each from a private copy of its seed corpus, and fails when any
# of them reports a finding. Findings are kept in BUILD/fuzz-findings/<target>/.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/nurvo-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

names=()
pids=()
for fuzzer in "$build"/fuzz/*_fuzzer; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer" _fuzzer)
  findings="$build/fuzz-findings/$name"
  rm -rf "$findings"
  mkdir -p "$work/$name/corpus" "$findings"
  cp -r "$root/tests/fuzz_corpus/$name/." "$work/$name/corpus/"
  echo "fuzz: $name for ${seconds}s"
  (cd "$work/$name" &&
   exec "$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
     -print_final_stats=1 -artifact_prefix="$findings/" corpus >"$work/$name/log" 2>&1) &
  names+=("$name")
  pids+=($!)
done
if [ ${#names[@]} -eq 0 ]; then
  echo "fuzz: no fuzzer found in $build/fuzz" >&2
  exit 1
fi

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$' || true)
    echo "fuzz: $name: no finding (${runs:-?} runs)"
    rmdir "$build/fuzz-findings/$name" 2>/dev/null || true
  else
    failed=1
    echo "fuzz: $name: FINDING; its log follows, the input is kept in $build/fuzz-findings/$name/" >&2
    tail -n 60 "$work/$name/log" >&2
    cp "$work/$name/log" "$build/fuzz-findings/$name/log"
  fi
done
exit $failed
