#!/bin/sh
# Regenerates the levels, lets the bot play each one twice (the main route,
# then every optional route for all the stars), sets every level's time
# limit from the bot's main-route time (1.8 times it plus 10 s, rounded up
# to 5 s, at least 60 s), writes the bot's input as the level's solution
# scripts, which the test suite replays, measures each press's timing
# window (SKYHOP_SKIP_WINDOWS=1 skips that), and writes the level table in
# docs/levels.md.
#   sh tools/make_solutions.sh [build-dir]
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/release}"
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
# The bot plays without a clock of its own making: the limits come from it.
SKYHOP_UNTIMED=1 python3 tools/generate.py levels
mkdir -p assets/levels/solutions
for n in $(seq -w 1 30); do
  for route in main stars; do
    suffix=""
    [ "$route" = stars ] && suffix=".stars"
    out=$("$build/tools/levelbot" --scene "Level$n" --plan "assets/levels/level_$n.plan.json" --route "$route" \
          --out "assets/levels/solutions/level_$n$suffix.txt" --report "$reports/level_$n$suffix.json" 2>&1) \
      || { echo "$out"; exit 1; }
    echo "$out"
  done
done
python3 tools/generate.py levels --stats "$reports"
# How much timing each press allows, for the level table (a few minutes).
if [ "${SKYHOP_SKIP_WINDOWS:-}" = "" ]; then
  python3 tools/timing_windows.py "$build"
  python3 tools/generate.py levels
fi
# The main-path test plays level 1 by its solution between the menus.
python3 - <<'PY'
sol = [l for l in open("assets/levels/solutions/level_01.txt").read().splitlines() if not l.startswith("#")]
sol[0] = "+0 " + sol[0].split(" ", 1)[1]  # acts on the level's first frame, as the scene line leaves it
path = open("tests/content/main_path.txt").read().splitlines()
i, j = path.index("scene Level01"), path.index("scene WinScene")
open("tests/content/main_path.txt", "w").write("\n".join(path[:i + 1] + sol + path[j:]) + "\n")
PY
