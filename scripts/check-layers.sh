#!/usr/bin/env bash
# Fails when an #include runs against the layer order written in docs/architecture.md: a folder may include
# itself and the folders below it, never one above. A layer's tests (tests/<layer>/) follow the same rule,
# and may also use tests/support/ and the fixtures of the test folders below them. bench/ may use anything.
set -euo pipefail
cd "$(dirname "$0")/.."
# Top to bottom.
order=(app game interface progression world vehicles services core platform)
rank() {
  local i
  for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}
bad=0
check() {  # check <folder> <layer whose rule applies>
  local dir=$1 layer=$2 own target file line
  own=$(rank "$layer")
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]+"([^/"]+)\/.*/\1/' <<<"$line")
    [ "$target" = "$line" ] && continue
    if [ "$target" = tests ]; then
      target=$(sed -E 's/.*#[[:space:]]*include[[:space:]]+"tests\/([^/"]+)\/.*/\1/' <<<"$line")
      [ "$target" = support ] && continue
    fi
    local r
    r=$(rank "$target")
    [ "$r" -lt 0 ] && continue  # not a layer folder (a system or third-party header)
    if [ "$r" -lt "$own" ]; then
      echo "layer order: $file includes $target/, which sits above $layer/ (${line#*:}); reach it through an event or a face in core/, or put the test with the layer it needs"
      bad=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' "$dir" --include='*.h' --include='*.cpp' || true)
}
for layer in "${order[@]}"; do
  [ -d "$layer" ] && check "$layer" "$layer"
  [ -d "tests/$layer" ] && check "tests/$layer" "$layer"
done
# Every layer folder must be in the order, so a new folder cannot slip past the check.
for dir in */; do
  dir=${dir%/}
  case "$dir" in tests|bench|data|docs|scripts|build*) continue ;; esac
  [ "$(rank "$dir")" -ge 0 ] || { echo "layer order: folder $dir/ is not in the order of scripts/check-layers.sh"; bad=1; }
done
[ "$bad" -eq 0 ] && echo "layer order: every include runs downward"
exit "$bad"
