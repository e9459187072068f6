#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (everything under AddressSanitizer and UBSan) and
# runs each one for SECONDS seconds (default 60), all three at once, starting from the shipped scene data
# and the kept inputs in tests/fuzz/corpus/. An input that breaks a parser is printed and kept under
# build-fuzz/crashes/; once the parser is mended, add it to tests/fuzz/corpus/<target>/ so every build
# replays it.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
seconds=${1:-60}
dir=build-fuzz
jobs=${COURIER_JOBS:-$(nproc 2>/dev/null || echo 4)}
CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCOURIER_FUZZ=ON -DCOURIER_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$jobs" --target fuzz_SceneData fuzz_RemoteValues fuzz_SaveRows
work=$(mktemp -d /tmp/courier-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$dir/crashes" "$work/seeds"
# Byte 0 picks the file the rest replaces, in the byte order of the names (as the entry sorts them).
mapfile -t files < <(cd data && LC_ALL=C ls -- *.json)
for i in "${!files[@]}"; do
  { printf "\\x$(printf %02x "$i")"; cat "data/${files[$i]}"; } >"$work/seeds/${files[$i]}"
done
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
run() {  # run <target> <kept-inputs folder> [more seed folders]
  local target=$1 kept=$2
  shift 2
  mkdir -p "$work/corpus-$target" "$kept"
  "$dir/tests/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$dir/crashes/$target-" "$work/corpus-$target" "$kept" "$@" >"$work/log-$target" 2>&1
}
pids=()
run SceneData tests/fuzz/corpus/scene_data "$work/seeds" & pids+=($!)
run RemoteValues tests/fuzz/corpus/remote_values & pids+=($!)
run SaveRows tests/fuzz/corpus/save_rows & pids+=($!)
failed=0
for i in 0 1 2; do
  target=$(echo SceneData RemoteValues SaveRows | cut -d' ' -f$((i + 1)))
  if wait "${pids[$i]}"; then
    echo "fuzz: $target: $(grep -E 'stat::number_of_executed_units' "$work/log-$target" | awk '{print $2}') inputs in ${seconds} s, nothing broke"
  else
    failed=1
    echo "fuzz: $target BROKE; the input is kept in $dir/crashes/:"
    grep -vE '^(#[0-9]+|INFO:|\s*$)' "$work/log-$target" | tail -n 60
  fi
done
exit $failed
