#!/bin/sh
# game/ speaks only to platform/; engine/ never reaches into game/.
root="${1:-.}"
status=0
bad=$(grep -rnE '#include "(engine|app)/' "$root/game" 2>/dev/null)
if [ -n "$bad" ]; then echo "game/ includes runtime internals:"; echo "$bad"; status=1; fi
bad=$(grep -rnE '#include "game/' "$root/engine" "$root/platform" 2>/dev/null)
if [ -n "$bad" ]; then echo "engine/ or platform/ includes game/:"; echo "$bad"; status=1; fi
bad=$(grep -rnE '#include "engine/' "$root/platform" 2>/dev/null)
if [ -n "$bad" ]; then echo "platform/ includes engine/:"; echo "$bad"; status=1; fi
exit $status
