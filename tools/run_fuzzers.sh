#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, default 60) on a seed corpus made from the real assets and
# fuzz/seeds. Inputs may grow to FUZZ_MAX_LEN bytes (default 400000): a
# document nested sixty thousand deep is some 360 KB. FUZZ_TARGETS picks
# the targets (all three by default).
set -eu
cd "$(dirname "$0")/.."
secs="${FUZZ_SECONDS:-60}"
maxlen="${FUZZ_MAX_LEN:-400000}"
targets="${FUZZ_TARGETS:-scene_file settings input_script}"
FUZZ=1 sh scripts/install-deps.sh
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKYHOP_FUZZ=ON \
  -DSKYHOP_TESTS=OFF -DSKYHOP_BENCH=OFF -DSKYHOP_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build/fuzz --target fuzz_scene_file fuzz_settings fuzz_input_script
corpus=build/fuzz/corpus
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
status=0
for t in $targets; do
  mkdir -p "build/fuzz/crashes/$t"
  echo "fuzz_$t: ${secs}s"
  SKYHOP_ASSETS="$PWD/assets" ./build/fuzz/fuzz/fuzz_$t -max_total_time="$secs" -max_len="$maxlen" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build/fuzz/crashes/$t/" "$corpus/$t" >"build/fuzz/$t.log" 2>&1 || status=1
  tail -n 2 "build/fuzz/$t.log"
done
exit $status
