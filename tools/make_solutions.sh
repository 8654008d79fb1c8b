#!/bin/sh
# Regenerates the levels, lets the bot play each one, sets every level's
# time limit from the bot's time (fair but tight: 1.5 times the bot's time
# plus 10 s, rounded up to 5 s) and writes the bot's input as the level's
# solution script, which the test suite replays.
#   sh tools/make_solutions.sh [build-dir]
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/release}"
python3 tools/make_levels.py
mkdir -p assets/levels/solutions
times="{"
sep=""
for n in $(seq -w 1 30); do
  out=$("$build/tools/levelbot" --scene "Level$n" --plan "assets/levels/level_$n.plan.json" \
        --out "assets/levels/solutions/level_$n.txt" 2>&1) || { echo "$out"; exit 1; }
  echo "$out"
  frames=$(echo "$out" | sed -n 's/.* won after \([0-9]*\) frames.*/\1/p')
  limit=$(( (frames * 3 / 2 / 60 + 10 + 4) / 5 * 5 ))
  times="$times$sep\"level_$n\": $limit"
  sep=", "
done
echo "$times}" > assets/levels/times.json
python3 tools/make_levels.py
