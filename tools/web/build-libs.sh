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
  local s
  s=$(work_copy pugixml)
  # Without exceptions, as the game is built (only its XPath part would throw).
  echo '#define PUGIXML_NO_EXCEPTIONS' >>"$s/src/pugiconfig.hpp"
  compile_into libpugixml.a "$s/src/pugixml.cpp"
  cp "$s/src/pugixml.hpp" "$s/src/pugiconfig.hpp" "$prefix/include/"
}

build_sqlite() {
  local s
  s=$(work_copy sqlite3)
  # Debian ships the whole tree, not the one-file amalgamation; making it runs tclsh natively.
  (cd "$s" && ./configure >/dev/null && make sqlite3.c)
  extra="-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION" compile_into libsqlite3.a "$s/sqlite3.c"
  cp "$s/sqlite3.h" "$prefix/include/"
}

build_freetype() {
  local s
  s=$(work_copy freetype)
  # Our zlib, not the copy inside FreeType (the two clash at link time).
  cmake_emscripten "$s" "$s/build" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DCMAKE_INSTALL_LIBDIR=lib
}

build_harfbuzz() {
  local s
  s=$(work_copy harfbuzz)
  # harfbuzz.cc is the library in one file; FreeType gives it the glyph outlines SDL_ttf hands it.
  extra="-DHAVE_FREETYPE=1 -I$prefix/include/freetype2 -I$s/src -fno-exceptions -fno-rtti" \
    compile_into libharfbuzz.a "$s/src/harfbuzz.cc"
  mkdir -p "$prefix/include/harfbuzz"
  cp "$s"/src/hb.h "$s"/src/hb-*.h "$prefix/include/harfbuzz/"
}

build_sdl2() {
  local s
  s=$(work_copy libsdl2)
  # Its emscripten backend: canvas, WebGL through the GLES2 renderer, Web Audio, touch. No threads: they would
  # need the page to be cross-origin isolated.
  cmake_emscripten "$s" "$s/build" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_PTHREADS=OFF -DCMAKE_INSTALL_LIBDIR=lib
}

sdl_flags() { echo "-I$prefix/include/SDL2 -I$prefix/include"; }

build_sdl2_image() {
  local s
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
  local s
  s=$(work_copy libsdl2-mixer)
  local files=("$s"/src/*.c "$s"/src/codecs/*.c)
  # WAV and MP3 (dr_mp3, inside the mixer's own source) are all the game plays.
  extra="$(sdl_flags) -I$s/include -I$s/src -I$s/src/codecs -DMUSIC_WAV -DMUSIC_MP3_DRMP3" \
    compile_into libSDL2_mixer.a "${files[@]}"
  cp "$s/include/SDL_mixer.h" "$prefix/include/SDL2/"
}

build_sdl2_ttf() {
  local s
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
