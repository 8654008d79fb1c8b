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
add_link_options(-fexceptions)

set(SKYHOP_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
set(SKYHOP_WEB_DISPLAY_FONT "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf")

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
    "--preload-file=${SKYHOP_WEB_FONT}@${SKYHOP_WEB_FONT}"
    "--preload-file=${SKYHOP_WEB_DISPLAY_FONT}@${SKYHOP_WEB_DISPLAY_FONT}")
  # The data package is written by the link: a changed or added asset
  # relinks it.
  file(GLOB_RECURSE _web_assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js" ${_web_assets})
endfunction()
