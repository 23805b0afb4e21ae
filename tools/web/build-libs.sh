#!/usr/bin/env bash
# Builds the C libraries the game links, for WebAssembly, from Debian's own source packages.
#   tools/web/build-libs.sh SRC_DIR PREFIX [LIBRARY...]
# SRC_DIR holds the unpacked source packages (one folder each, as `apt-get source` leaves them); PREFIX gets
# include/ and lib/ with static libraries only. Called by scripts/web, which keeps PREFIX in a cache keyed by
# the packages' versions and this file, so a change here rebuilds them. Libraries that do not depend on each
# other build at the same time (SDL2's configure alone runs for minutes, one emcc after another).
set -euo pipefail

src=$(realpath "$1")
prefix=$(realpath -m "$2")
mkdir -p "$prefix/include" "$prefix/lib" "$prefix/logs"
jobs=${FURBELLIA_WEB_JOBS:-8}
cflags="-O2"
# For size where speed does not show: a phone fetches the program before the first frame. The picture decoders
# (libjpeg, libpng, zlib) keep -O2: they decode every picture while the game plays.
small="-Oz"

# The one folder of a source package, by the name Debian gives it (e.g. libsdl2-2.26.5+dfsg).
source_of() {
  local d
  d=$(find "$src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | sort | tail -n 1)
  if [ -z "$d" ]; then
    echo "build-libs: no source folder for $1 in $src" >&2
    return 1
  fi
  echo "$d"
}

# Each library builds in a copy of its source, so the unpacked packages stay as apt left them.
work_copy() {
  local from to
  from=$(source_of "$1")
  to="$prefix/work/$1"
  rm -rf "$to"
  mkdir -p "$prefix/work"
  cp -a "$from" "$to"
  echo "$to"
}

cmake_emscripten() { # source build [cmake args...]
  local s=$1 b=$2
  shift 2
  emcmake cmake -S "$s" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cflags" "$@"
  cmake --build "$b" -j"$jobs"
  cmake --install "$b"
}

compile_into() { # archive, then sources; flags in $extra
  local archive=$1
  shift
  local objdir
  objdir=$(mktemp -d "$prefix/work/obj.XXXXXX")
  local objs=() commands=() f o
  for f in "$@"; do
    o="$objdir/$(basename "${f%.*}").o"
    objs+=("$o")
    commands+=("emcc -c $f $cflags ${extra:-} -o $o")
  done
  printf '%s\n' "${commands[@]}" | xargs -P "$jobs" -I{} sh -c '{}'
  rm -f "$prefix/lib/$archive"
  emar rcs "$prefix/lib/$archive" "${objs[@]}"
}

build_zlib() {
  local s
  s=$(work_copy zlib)
  # Its CMake wants a folder the Debian tarball lacks; its own configure works.
  (cd "$s" && CFLAGS="$cflags" emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" libz.a &&
    emmake make install)
}

build_libpng() {
  local s
  s=$(work_copy libpng1.6)
  cp "$s/scripts/pnglibconf.h.prebuilt" "$s/pnglibconf.h"
  local files=()
  for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite \
    pngwtran pngwutil; do files+=("$s/$f.c"); done
  extra="-I$s -I$prefix/include" compile_into libpng.a "${files[@]}"
  cp "$s/png.h" "$s/pngconf.h" "$s/pnglibconf.h" "$prefix/include/"
}

build_libjpeg() {
  local s
  s=$(work_copy libjpeg-turbo)
  # CMake's type-size probe reads garbage out of a wasm file (size_t came out as 9): the sizes are wasm32's.
  cmake_emscripten "$s" "$s/build" -DHAVE_SIZE_T=1 -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=1 -DUNSIGNED_LONG=4 -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include"
}

build_pugixml() {
  local cflags=$small s
  s=$(work_copy pugixml)
  # Without exceptions, as the game is built (only its XPath part would throw).
  echo '#define PUGIXML_NO_EXCEPTIONS' >>"$s/src/pugiconfig.hpp"
  compile_into libpugixml.a "$s/src/pugixml.cpp"
  cp "$s/src/pugixml.hpp" "$s/src/pugiconfig.hpp" "$prefix/include/"
}

build_sqlite() {
  local cflags=$small s
  s=$(work_copy sqlite3)
  # The game's store is one table of keys and integers (WAL, an upsert, an integrity check, the table's columns
  # read back to know a foreign file, and the tests' triggers that make a write fail): everything else
  # SQLite can do is left out, less than half the code. The options go to the amalgamation's making too, where
  # the parser is generated without the statements they leave out.
  local opts="-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_JSON
    -DSQLITE_OMIT_WINDOWFUNC -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_TRACE
    -DSQLITE_OMIT_EXPLAIN -DSQLITE_OMIT_AUTHORIZATION -DSQLITE_OMIT_VIRTUALTABLE -DSQLITE_OMIT_ALTERTABLE
    -DSQLITE_OMIT_ANALYZE -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_VIEW -DSQLITE_OMIT_CTE
    -DSQLITE_OMIT_FOREIGN_KEY -DSQLITE_OMIT_INTROSPECTION_PRAGMAS -DSQLITE_OMIT_DATETIME_FUNCS
    -DSQLITE_OMIT_AUTOVACUUM -DSQLITE_OMIT_INCRBLOB -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_LOCALTIME
    -DSQLITE_OMIT_DESERIALIZE -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_COMPOUND_SELECT -DSQLITE_OMIT_AUTOINCREMENT
    -DSQLITE_OMIT_CASE_SENSITIVE_LIKE_PRAGMA -DSQLITE_OMIT_GENERATED_COLUMNS
    -DSQLITE_UNTESTABLE"
  opts=$(echo $opts)
  # Debian ships the whole tree, not the one-file amalgamation; making it runs tclsh natively.
  (cd "$s" && ./configure >/dev/null && make sqlite3.c OPTS="$opts")
  extra="$opts" compile_into libsqlite3.a "$s/sqlite3.c"
  cp "$s/sqlite3.h" "$prefix/include/"
}

build_freetype() {
  local cflags=$small s
  s=$(work_copy freetype)
  # The fonts the game draws are TrueType and CFF (OpenType): only their drivers and what they use, not the
  # bitmap, Type 1 and other formats FreeType reads (its default list pulls every one in).
  cat >"$s/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
  # Our zlib, not the copy inside FreeType (the two clash at link time).
  cmake_emscripten "$s" "$s/build" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DCMAKE_INSTALL_LIBDIR=lib
}

build_harfbuzz() {
  local cflags=$small s
  s=$(work_copy harfbuzz)
  # harfbuzz.cc is the library in one file; FreeType gives it the glyph outlines SDL_ttf hands it. HB_LEAN leaves
  # out what shaping a line of text does not use (drawing, colour and bitmap fonts, math, serialising, ...);
  # the text's pixels are the same (docs/web.md).
  extra="-DHAVE_FREETYPE=1 -DHB_LEAN -I$prefix/include/freetype2 -I$s/src -fno-exceptions -fno-rtti" \
    compile_into libharfbuzz.a "$s/src/harfbuzz.cc"
  mkdir -p "$prefix/include/harfbuzz"
  cp "$s"/src/hb.h "$s"/src/hb-*.h "$prefix/include/harfbuzz/"
}

build_sdl2() {
  local cflags=$small s
  s=$(work_copy libsdl2)
  # Its emscripten backend: canvas, WebGL through the GLES2 renderer, Web Audio, touch. No threads: they would
  # need the page to be cross-origin isolated. Nor the subsystems the game never starts (game controllers and
  # their database of mappings, haptics, sensors, power, locale, opening URLs: the page does that itself), and
  # SDL's own character set conversions (UTF-8, UTF-16, ...) instead of the C library's iconv, which brings its
  # tables of every Chinese, Japanese and Korean legacy encoding (over 100 KB gzipped) into the program.
  cmake_emscripten "$s" "$s/build" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_SYSTEM_ICONV=OFF -DCMAKE_INSTALL_LIBDIR=lib
}

sdl_flags() { echo "-I$prefix/include/SDL2 -I$prefix/include"; }

build_sdl2_image() {
  local cflags=$small s
  s=$(work_copy libsdl2-image)
  local files=()
  for f in "$s"/IMG*.c; do
    case "$f" in *IMG_WIC.c | *IMG_ImageIO*) continue ;; esac
    files+=("$f")
  done
  [ -d "$s/src" ] && for f in "$s"/src/IMG*.c; do files+=("$f"); done
  extra="$(sdl_flags) -I$s/include -DLOAD_PNG -DLOAD_JPG -DLOAD_BMP" compile_into libSDL2_image.a "${files[@]}"
  cp "$(find "$s" -name SDL_image.h | head -n 1)" "$prefix/include/SDL2/"
}

build_sdl2_mixer() {
  local cflags=$small s
  s=$(work_copy libsdl2-mixer)
  local files=("$s"/src/*.c "$s"/src/codecs/*.c)
  # WAV and MP3 (dr_mp3, inside the mixer's own source) are all the game plays.
  extra="$(sdl_flags) -I$s/include -I$s/src -I$s/src/codecs -DMUSIC_WAV -DMUSIC_MP3_DRMP3" \
    compile_into libSDL2_mixer.a "${files[@]}"
  cp "$s/include/SDL_mixer.h" "$prefix/include/SDL2/"
}

build_sdl2_ttf() {
  local cflags=$small s
  s=$(work_copy libsdl2-ttf)
  # With HarfBuzz its text has the desktop's pixels.
  extra="$(sdl_flags) -I$prefix/include/freetype2 -I$prefix/include/harfbuzz -DTTF_USE_HARFBUZZ=1" \
    compile_into libSDL2_ttf.a "$s/SDL_ttf.c"
  cp "$s/SDL_ttf.h" "$prefix/include/SDL2/"
}

build_gtest() {
  # The unit tests' framework, from the source Debian installs with libgtest-dev.
  cmake_emscripten /usr/src/googletest "$prefix/work/googletest" -Dgtest_disable_pthreads=ON \
    -DCMAKE_CXX_FLAGS="$cflags -fexceptions" -DCMAKE_INSTALL_LIBDIR=lib
}

run() { # name: log to its own file, say when done
  local start=$SECONDS rc
  # A subshell outside any condition, so that set -e stops the build at its first failing step.
  set +e
  (
    set -e
    "build_$1"
  ) >"$prefix/logs/$1.log" 2>&1
  rc=$?
  set -e
  if [ $rc -eq 0 ]; then
    echo "build-libs: $1 built in $((SECONDS - start)) s"
  else
    echo "build-libs: $1 failed; the end of $prefix/logs/$1.log:" >&2
    tail -n 30 "$prefix/logs/$1.log" >&2
    return 1
  fi
}

if [ $# -gt 2 ]; then # only the libraries named, in that order (to mend one recipe)
  mkdir -p "$prefix/work"
  for l in "${@:3}"; do run "$l"; done
  exit 0
fi

# SDL2 alone takes the longest; everything that needs neither it nor zlib builds beside it.
pids=()
run sdl2 & pids+=($!)
(run zlib && run libpng && run freetype && run harfbuzz) & pids+=($!)
run libjpeg & pids+=($!)
(run pugixml && run sqlite && run gtest) & pids+=($!)
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
[ $status -eq 0 ] || exit 1
pids=()
for l in sdl2_image sdl2_mixer sdl2_ttf; do
  run $l & pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
[ $status -eq 0 ] || exit 1
rm -rf "$prefix/work"
