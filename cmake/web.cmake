# The browser build: the wasm libraries from scripts/web/libs.sh stand in
# for the system packages under the same target names, so the rest of the
# build file is shared with the desktop.
set(SKYHOP_WEB_DEPS "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "wasm libraries (scripts/web/libs.sh)")
set(_web_prefix "${SKYHOP_WEB_DEPS}/prefix")
if(NOT EXISTS "${_web_prefix}/.sqlite.done")
  message(FATAL_ERROR "${_web_prefix}: the wasm libraries are missing; run sh scripts/web/libs.sh")
endif()

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_link_libraries(SQLite::SQLite3 INTERFACE "${_web_prefix}/lib/libsqlite3.a")
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${_web_prefix}/include")
# Header-only libraries through a directory of links, never all of /usr/include.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${SKYHOP_WEB_DEPS}/headers")
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE "${_web_prefix}/lib/libSDL2_mixer.a" "${_web_prefix}/lib/libSDL2.a")
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE "${_web_prefix}/include/SDL2")
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)       # WebGL 2 comes with the browser
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED)  # the font ships in the data package
set(BULLET_INCLUDE_DIRS "${_web_prefix}/include/bullet")
set(BULLET_LIBRARIES "${_web_prefix}/lib/libBulletDynamics.a" "${_web_prefix}/lib/libBulletCollision.a"
                     "${_web_prefix}/lib/libLinearMath.a")

# Every target: the compat headers, GLM as a system header, exceptions on
# (parse errors are exceptions).
include_directories(SYSTEM "${CMAKE_SOURCE_DIR}/web/compat" "${SKYHOP_WEB_DEPS}/headers")
# The compat <coroutine> maps onto std::experimental, which this compiler
# calls deprecated.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
# Compiled for size: the download is the page's budget, and a frame is
# nearly all pixels, not code. Only the compiles: the link keeps its own
# level, so the exports keep their names.
add_compile_options(-Os)
add_link_options(-fexceptions)

set(SKYHOP_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set(SKYHOP_WEB_DISPLAY_FONT "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf")

# The page ships only the glyphs the game bakes (the ranges in
# engine/render/font.cpp): the whole text face is ten times their size.
# Debian's python3-fonttools cuts them out; the page finds them under the
# fonts' own paths.
execute_process(COMMAND /usr/bin/python3 -c "import fontTools.subset" RESULT_VARIABLE _no_subset OUTPUT_QUIET ERROR_QUIET)
if(_no_subset)
  message(FATAL_ERROR "the browser build cuts its fonts with python3-fonttools; run sh scripts/web/deps.sh")
endif()
set(_web_glyphs "U+0020-007E,U+00A0-00FF,U+0100-017F,U+2013-2014,U+2018-2019,U+201C-201D,U+2022,U+2026")
set(SKYHOP_WEB_FONT_FILES "")
foreach(_font IN ITEMS "${SKYHOP_WEB_FONT}" "${SKYHOP_WEB_DISPLAY_FONT}")
  get_filename_component(_name "${_font}" NAME)
  set(_cut "${CMAKE_BINARY_DIR}/fonts/${_name}")
  add_custom_command(OUTPUT "${_cut}" DEPENDS "${_font}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/fonts"
    COMMAND /usr/bin/python3 -m fontTools.subset "${_font}" "--unicodes=${_web_glyphs}" --no-hinting
            "--output-file=${_cut}"
    COMMENT "Cutting ${_name} to the game's glyphs" VERBATIM)
  list(APPEND SKYHOP_WEB_FONT_FILES "${_cut}")
  set("_web_cut_${_name}" "${_cut}")
endforeach()
add_custom_target(skyhop_web_fonts DEPENDS ${SKYHOP_WEB_FONT_FILES})
get_filename_component(_text_name "${SKYHOP_WEB_FONT}" NAME)
get_filename_component(_display_name "${SKYHOP_WEB_DISPLAY_FONT}" NAME)
set(SKYHOP_WEB_FONT_CUT "${_web_cut_${_text_name}}")
set(SKYHOP_WEB_DISPLAY_FONT_CUT "${_web_cut_${_display_name}}")

# The page's program: skyhop.js, skyhop.wasm and skyhop.data (assets and fonts).
function(skyhop_web_app target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/web/web_host.cpp")
  target_link_options(${target} PRIVATE
    -O2 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
    -sENVIRONMENT=web,worker,node -sINVOKE_RUN=1
    # SDL's audio needs these; a file, since build tools mangle '$' on a command line.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json"
    "-sEXPORTED_RUNTIME_METHODS=FS,callMain"
    -lidbfs.js -lnodefs.js
    "--pre-js=${CMAKE_SOURCE_DIR}/web/pre.js"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--preload-file=${SKYHOP_WEB_FONT_CUT}@${SKYHOP_WEB_FONT}"
    "--preload-file=${SKYHOP_WEB_DISPLAY_FONT_CUT}@${SKYHOP_WEB_DISPLAY_FONT}")
  add_dependencies(${target} skyhop_web_fonts)
  # The data package is written by the link: a changed or added asset
  # relinks it.
  file(GLOB_RECURSE _web_assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js" ${_web_assets}
                                                  ${SKYHOP_WEB_FONT_FILES})
endfunction()
