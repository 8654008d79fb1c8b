# cmake --install: bin/skyhop, share/skyhop (the assets), a desktop entry,
# icons, the manual page and the copyright and changelog; the binary finds
# its assets relative to itself, so any prefix (and bin or games) works.
# The same tree is what the Debian package holds (scripts/package.sh), but
# for the binary, which the package keeps in /usr/games.
include(GNUInstallDirs)

set(SKYHOP_ASSETS_DESTINATION ${CMAKE_INSTALL_DATADIR}/skyhop)
file(RELATIVE_PATH _skyhop_assets_from_bin
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${SKYHOP_ASSETS_DESTINATION})
set(_skyhop_lookup_defs SKYHOP_INSTALL_ASSETS="${_skyhop_assets_from_bin}")
if(SKYHOP_SOURCE_ASSETS)
  list(APPEND _skyhop_lookup_defs SKYHOP_SOURCE_ASSETS="${CMAKE_SOURCE_DIR}/assets")
endif()
set_source_files_properties(engine/scene/asset_lookup.cpp PROPERTIES COMPILE_DEFINITIONS "${_skyhop_lookup_defs}")

install(TARGETS skyhop RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Level plans, bot solutions and measured times are development data.
install(DIRECTORY assets/ DESTINATION ${SKYHOP_ASSETS_DESTINATION} PATTERN levels EXCLUDE)
install(FILES packaging/skyhop.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES packaging/icons/skyhop_${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME skyhop.png)
endforeach()
install(FILES README.md packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/skyhop)
# The changelog and the manual page (tools/skyhop_gen/manpage.py writes it from
# docs/command-line.md) are installed compressed, without a name or time in
# the gzip header so that packages repeat.
foreach(_doc changelog skyhop.6)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${_doc})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
  execute_process(COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/${_doc}
                  OUTPUT_FILE ${CMAKE_BINARY_DIR}/packaging/${_doc}.gz RESULT_VARIABLE _gzip)
  if(NOT _gzip EQUAL 0)
    message(FATAL_ERROR "cannot compress packaging/${_doc} with gzip")
  endif()
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/skyhop)
install(FILES ${CMAKE_BINARY_DIR}/packaging/skyhop.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package: dpkg-shlibdeps finds the libraries' packages; the
# font is looked up at run time, so it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyhop)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The maintainer is the project's contact in its copyright file.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/copyright _skyhop_contact REGEX "^Upstream-Contact: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Upstream-Contact: *" "" _skyhop_contact "${_skyhop_contact}")
set(CPACK_PACKAGE_CONTACT "${_skyhop_contact}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D side-view platform game")
set(CPACK_PACKAGE_DESCRIPTION "Skyhop is a 3D side-view platform game: thirty levels in three stages,\n coins, skins and cases to open.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-comfortaa")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/games_dir.cmake)
include(CPack)
