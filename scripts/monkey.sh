#!/usr/bin/env bash
# Runs the random-touch exerciser (courier --monkey) with several fixed seeds at once, each on a fresh
# save folder of its own, sharing TOUCHES touches out among the seeds. Fails when any run breaks an
# invariant (its report is printed) or crashes.
#   scripts/monkey.sh BUILD_DIR TOUCHES SEED...     e.g. scripts/monkey.sh build-asan 100000 1 2 3 4
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
touches=$2
shift 2
[ $# -gt 0 ] || { echo "monkey.sh: give at least one seed" >&2; exit 2; }
per=$(( (touches + $# - 1) / $# ))
work=$(mktemp -d /tmp/courier-monkey.XXXXXX)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
start=$(date +%s)
pids=()
for seed in "$@"; do
  "$build/app/courier" --data-dir "$work/save-$seed" --monkey "$per" --seed "$seed" --fast \
    >"$work/out-$seed" 2>"$work/err-$seed" &
  pids+=($!)
done
failed=0
i=0
for seed in "$@"; do
  if wait "${pids[$i]}"; then
    grep '^monkey:' "$work/out-$seed" || true
  else
    rc=$?
    failed=1
    echo "monkey.sh: seed $seed failed with exit code $rc"
    cat "$work/out-$seed"
    tail -n 40 "$work/err-$seed"
  fi
  i=$((i + 1))
done
echo "monkey.sh: $touches touches over seeds $* in $(( $(date +%s) - start )) s"
exit $failed
