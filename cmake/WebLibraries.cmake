# The libraries of the WebAssembly build, built by scripts/web from Debian's sources into FURBELLIA_WEB_LIBS.
# They stand in for the pkg-config targets of the desktop build under the same names, so the rest of the build
# is one for both. Each is linked by the path of its archive: emcc swaps a plain -lSDL2_mixer (and the like)
# for a port of its own, which it would download.
set(FURBELLIA_WEB_LIBS "" CACHE PATH "Where scripts/web built the libraries for WebAssembly")
if(NOT IS_DIRECTORY "${FURBELLIA_WEB_LIBS}/lib")
  message(FATAL_ERROR "FURBELLIA_WEB_LIBS ('${FURBELLIA_WEB_LIBS}') holds no libraries: build with scripts/web")
endif()

function(furbellia_web_target name)
  set(paths)
  foreach(archive ${ARGN})
    set(path "${FURBELLIA_WEB_LIBS}/lib/lib${archive}.a")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "missing ${path}: rebuild the libraries with scripts/web")
    endif()
    list(APPEND paths "${path}")
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${paths}"
    INTERFACE_INCLUDE_DIRECTORIES "${FURBELLIA_WEB_LIBS}/include;${FURBELLIA_WEB_LIBS}/include/SDL2")
endfunction()

# The page's program comes over a phone's connection before the first frame: the game's own code is compiled for
# size too (its frames cost well under a millisecond either way; docs/web.md).
foreach(lang C CXX)
  string(REPLACE "-O3" "-Oz" CMAKE_${lang}_FLAGS_RELEASE "${CMAKE_${lang}_FLAGS_RELEASE}")
endforeach()

# Order matters to the static linker: a library before the ones it uses.
furbellia_web_target(PkgConfig::SDL SDL2_image SDL2_ttf SDL2_mixer harfbuzz freetype SDL2)
furbellia_web_target(PkgConfig::PICTURE_CODECS png jpeg z)
furbellia_web_target(PkgConfig::CORE_DEPS sqlite3 pugixml z)

# The unit tests' framework, built the same way.
set(GTest_DIR "${FURBELLIA_WEB_LIBS}/lib/cmake/GTest")
