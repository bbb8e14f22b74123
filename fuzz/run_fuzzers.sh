#!/usr/bin/env bash
# run_fuzzers.sh BUILD [SECONDS]: runs every libFuzzer binary of BUILD/fuzz side by side for
# SECONDS each (60 unless given), each from a private copy of its seed corpus, and fails when any
# of them reports a finding. Findings are kept in BUILD/fuzz-findings/<target>/.
# run_fuzzers.sh BUILD --repeatable: the same, but each runs from the fixed seed FUZZ_SEED (1
# unless set) for the fixed number of runs fuzz/repeatable_runs.txt gives it (about 20 seconds
# here), so that a failing run is repeated by the command it prints.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
repeatable=false
seconds=60
if [ "${2:-}" = "--repeatable" ]; then
  repeatable=true
elif [ -n "${2:-}" ]; then
  seconds=$2
fi
seed=${FUZZ_SEED:-1}

# The runs of a target in a repeatable run: its line "name runs" in repeatable_runs.txt.
runs_of() {
  local runs
  runs=$(awk -v name="$1" '$1 == name { print $2 }' "$root/fuzz/repeatable_runs.txt")
  if [ -z "$runs" ]; then
    echo "fuzz: $1 has no line in fuzz/repeatable_runs.txt" >&2
    return 1
  fi
  echo "$runs"
}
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
  if $repeatable; then
    limit=(-seed="$seed" -runs="$(runs_of "$name")")
    echo "fuzz: $name, seed $seed, ${limit[1]#-runs=} runs (repeat: cd into a copy of" \
         "tests/fuzz_corpus/$name as corpus/ and run $fuzzer ${limit[*]} corpus)"
  else
    limit=(-max_total_time="$seconds")
    echo "fuzz: $name for ${seconds}s"
  fi
  (cd "$work/$name" &&
   exec "$fuzzer" "${limit[@]}" -timeout=20 -rss_limit_mb=2048 \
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
