#!/bin/sh
# game/ speaks only to platform/; engine/ never reaches into game/; and the
# engine's folders include only folders below them in this order.
root="${1:-.}"
status=0
bad=$(grep -rnE '#include "(engine|app)/' "$root/game" 2>/dev/null)
if [ -n "$bad" ]; then echo "game/ includes runtime internals:"; echo "$bad"; status=1; fi
bad=$(grep -rnE '#include "game/' "$root/engine" "$root/platform" 2>/dev/null)
if [ -n "$bad" ]; then echo "engine/ or platform/ includes game/:"; echo "$bad"; status=1; fi
bad=$(grep -rnE '#include "engine/' "$root/platform" 2>/dev/null)
if [ -n "$bad" ]; then echo "platform/ includes engine/:"; echo "$bad"; status=1; fi
# The GL loader differs between the desktop and the browser: one header picks it.
bad=$(grep -rnE '#include <(epoxy/gl\.h|GLES3/gl3\.h)>' "$root/engine" "$root/web" 2>/dev/null | grep -v '^[^:]*engine/render/gl_api\.h:')
if [ -n "$bad" ]; then echo "GL headers outside engine/render/gl_api.h (the browser build has no libepoxy):"; echo "$bad"; status=1; fi

# Lowest first. The loop contract (runtime, its systems, settings, window
# events) sits below the subsystems; app (command line, wiring) on top.
order="core scene store physics animation loop net input audio ui ads render window levels systems bot app"
for dir in "$root"/engine/*/; do
  name=$(basename "$dir")
  case " $order " in *" $name "*) ;; *) echo "engine/$name is not in the folder order of tools/check_layers.sh"; status=1 ;; esac
done
below=""
for name in $order; do
  [ -d "$root/engine/$name" ] || { below="$below $name"; continue; }
  for inc in $(grep -rhoE '#include "engine/[a-z_]+/' "$root/engine/$name" | sed 's|#include "engine/||; s|/$||' | sort -u); do
    [ "$inc" = "$name" ] && continue
    case " $below " in
      *" $inc "*) ;;
      *) echo "engine/$name includes engine/$inc, which is not below it:"
         grep -rnE "#include \"engine/$inc/" "$root/engine/$name"
         status=1 ;;
    esac
  done
  below="$below $name"
done
exit $status
