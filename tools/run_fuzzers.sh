#!/bin/sh
# A bounded libFuzzer search of the fuzz targets: the sanitizer build's
# (build/asan: clang with ASan, UBSan and coverage on every object), each for
# FUZZ_SECONDS (default 60), side by side, on a seed corpus made from the
# real assets and fuzz/seeds. Inputs may grow to FUZZ_MAX_LEN bytes (default
# 400000): a document nested sixty thousand deep is some 360 KB.
# FUZZ_TARGETS picks the targets (all three by default). A target that finds
# a fault fails the run, and the input that shows it is named.
set -eu
cd "$(dirname "$0")/.."
secs="${FUZZ_SECONDS:-60}"
maxlen="${FUZZ_MAX_LEN:-400000}"
targets="${FUZZ_TARGETS:-scene_file settings input_script}"
build=build/asan
cmake --preset asan >/dev/null
for t in $targets; do set -- "$@" "fuzz_$t"; done
cmake --build --preset asan --parallel "${JOBS:-$(nproc)}" --target "$@"
corpus="$build/fuzz-corpus"
crashes="$build/fuzz-crashes"
mkdir -p "$corpus/scene_file" "$corpus/settings" "$corpus/input_script"
find assets/scenes -name '*.json' -exec cp {} "$corpus/scene_file/" \;
find assets/settings -name '*.json' -exec cp {} "$corpus/settings/" \;
find tests -name '*.txt' -path '*script*' -exec cp {} "$corpus/input_script/" \; 2>/dev/null || true
find assets -name '*.txt' -path '*solutions*' -exec cp {} "$corpus/input_script/" \; 2>/dev/null || true
printf 'scene MainMenu\n+3 hold Horizontal 1\n+1 tap Jump\n' > "$corpus/input_script/seed.txt"
# Hand-made seeds: documents nested past the depth limit, and so on.
for t in scene_file settings input_script; do
  [ -d "fuzz/seeds/$t" ] && cp fuzz/seeds/$t/* "$corpus/$t/"
done
# Inputs that once crashed a target stay in its corpus.
for f in fuzz/regressions/*; do
  case "$(basename "$f")" in
    settings-*) cp "$f" "$corpus/settings/" ;;
    scene-*) cp "$f" "$corpus/scene_file/" ;;
    script-*) cp "$f" "$corpus/input_script/" ;;
  esac
done
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export SKYHOP_ASSETS="$PWD/assets" XDG_CONFIG_HOME="$PWD/$build/fuzz-no-user-config"
# -timeout is generous: a slow CI machine must not report a slow input as a hang.
for t in $targets; do
  rm -rf "${crashes:?}/$t" && mkdir -p "$crashes/$t"
  echo "fuzz_$t: ${secs}s"
  (
    "$build/fuzz/fuzz_$t" -max_total_time="$secs" -max_len="$maxlen" -timeout=30 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$crashes/$t/" "$corpus/$t" >"$build/fuzz-$t.log" 2>&1
    echo $? >"$build/fuzz-$t.status"
  ) &
done
wait
status=0
for t in $targets; do
  code="$(cat "$build/fuzz-$t.status")"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-$t.log")"
  if [ "$code" = 0 ]; then
    echo "fuzz_$t: no fault in ${runs:-?} runs"
    continue
  fi
  status=1
  echo "fuzz_$t: FAULT (status $code); the end of $build/fuzz-$t.log:"
  tail -n 40 "$build/fuzz-$t.log"
  for f in "$crashes/$t"/*; do
    [ -f "$f" ] && echo "fuzz_$t: the input that shows it: $f (again: $build/fuzz/fuzz_$t $f)"
  done
done
exit $status
