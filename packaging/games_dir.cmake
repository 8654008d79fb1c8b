# Run by CPack after it installs into its staging folder and before it packs:
# Debian keeps its games in /usr/games, whatever bin folder the build uses
# (the binary finds its assets at ../share/skyhop from either).
set(_root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(EXISTS "${_root}/usr/bin/skyhop")
  file(MAKE_DIRECTORY "${_root}/usr/games")
  file(RENAME "${_root}/usr/bin/skyhop" "${_root}/usr/games/skyhop")
  file(GLOB _left "${_root}/usr/bin/*")
  if(NOT _left)
    file(REMOVE_RECURSE "${_root}/usr/bin")
  endif()
endif()
