# The game as a web page's program: furbellia.js and furbellia.wasm, which scripts/web puts beside the page
# (web/) and the packs of assets (tools/web/pack-assets.py; the page writes their files into /assets). Only the
# frame-at-a-time host of engine/web drives it: no blocking loop, so no ASYNCIFY.
file(GLOB ENGINE_WEB_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/engine/web/*.cpp")
list(FILTER ENGINE_WEB_SOURCES EXCLUDE REGEX "/(LibcRandom|LateSounds)\\.cpp$")
add_executable(furbellia_web app/web_main.cpp ${ENGINE_WEB_SOURCES})
target_link_libraries(furbellia_web PRIVATE game engine_sdl engine_web_portable)
set_target_properties(furbellia_web PROPERTIES OUTPUT_NAME furbellia SUFFIX ".js")
set(web_link_options
    # Memory grows with the pictures in use; the save folder is IndexedDB through emscripten's IDBFS.
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -lidbfs.js -sFORCE_FILESYSTEM=1
    # SDL draws with WebGL through its GLES2 renderer (emscripten's GL library, not a downloaded port).
    -lGL -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    # The canvas's backing store capped at what the art shows.
    "--js-library=${CMAKE_SOURCE_DIR}/engine/web/pixel-ratio.js"
    # SDL's audio calls these from JavaScript; without them the first sound is a ReferenceError.
    # (from a file: their names start with a dollar sign, which make and the shell would each take for theirs).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/js-library-functions.json"
    "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"ccall\",\"UTF8ToString\",\"addRunDependency\",\"removeRunDependency\"]"
    -sENVIRONMENT=web
    # The smallest program binaryen makes (a phone fetches it before the first frame; docs/web.md measures it).
    -Oz)
target_link_options(furbellia_web PRIVATE ${web_link_options})
