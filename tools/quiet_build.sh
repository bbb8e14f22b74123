#!/usr/bin/env bash
# quiet_build.sh BUILD JOBS TARGET [CMAKE CONFIGURE ARGUMENTS...]: configures BUILD and builds
# TARGET in a few lines (make run uses it). What CMake and the compiler say goes to
# BUILD/build.log (the last step's); a step that fails shows that output whole, so an error is
# never hidden; on a terminal the build's percentage is kept on one line as it goes.
set -uo pipefail

build=$1 jobs=$2 target=$3
shift 3
mkdir -p "$build"
log="$build/build.log"
# Started from make, the build's own makes would count as sub-makes and print every directory
# they enter and leave (most of what make run used to show).
unset MAKEFLAGS MFLAGS MAKELEVEL

fail() {
  cat "$log" >&2
  echo "make run: $1 failed; the whole output is above (and in $log)" >&2
  exit 1
}

printf 'Configuring %s ...\n' "$build"
cmake -S . -B "$build" "$@" >"$log" 2>&1 || fail "configuring $build"

printf 'Building %s ...' "$target"
[ -t 1 ] && progress=1 || progress=0
cmake --build "$build" -j "$jobs" --target "$target" 2>&1 | tee "$log" | {
  shown=""
  while IFS= read -r line; do
    # Make's lines start with "[ 42%]": the last percentage is all that is shown.
    if [ "$progress" = 1 ] && [[ $line =~ ^\[\ *([0-9]+)%\] ]] && [ "${BASH_REMATCH[1]}" != "$shown" ]; then
      shown=${BASH_REMATCH[1]}
      printf '\rBuilding %s ... %3s%%' "$target" "$shown"
    fi
  done
}
status=${PIPESTATUS[0]}
echo
[ "$status" -eq 0 ] || fail "building $target"
warnings=$(grep -c 'warning:' "$log" || true)
if [ "$warnings" -gt 0 ]; then
  echo "Built $build/$target with $warnings compiler warnings: see $log"
else
  echo "Built $build/$target"
fi
