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
# The GL loader differs between the desktop and the browser: one header picks it.
bad=$(grep -rnE '#include <(epoxy/gl\.h|GLES3/gl3\.h)>' "$root/engine" "$root/web" 2>/dev/null | grep -v '^[^:]*engine/render/gl_api\.h:')
if [ -n "$bad" ]; then echo "GL headers outside engine/render/gl_api.h (the browser build has no libepoxy):"; echo "$bad"; status=1; fi
exit $status
