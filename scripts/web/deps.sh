#!/usr/bin/env bash
# Builds the libraries that the browser build links, from Debian's own sources (fetched by
# scripts/web/sources.sh), for WebAssembly with Emscripten's CMake wrapper, into
# WEB_BUILD_DIR/sysroot: Bullet (single precision, as Debian builds it), FreeType, SDL2 (its own
# CMake, the browser's video and audio back ends), SDL2_ttf, and the GLU tessellator. Each
# library is built once (a stamp per library); $IRONSINK_WEB_JOBS (default 4) sets the job count.
# Usage: scripts/web/deps.sh WEB_BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
web_build=$1
jobs=${IRONSINK_WEB_JOBS:-4}
source "$here/scripts/web/emenv.sh"
bash "$here/scripts/web/sources.sh" "$web_build" bullet freetype libsdl2 libsdl2-ttf libglu
src=$web_build/src
sysroot=$web_build/sysroot
mkdir -p "$sysroot" "$web_build/deps"

common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sysroot"
  -DCMAKE_PREFIX_PATH="$sysroot" -DCMAKE_FIND_ROOT_PATH="$sysroot" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_C_FLAGS=-O2 -DCMAKE_CXX_FLAGS=-O2)
build() { # name source-folder cmake-args...
  local name=$1 dir=$2
  shift 2
  [[ -f "$web_build/deps/$name.stamp" ]] && return 0
  echo "== $name for WebAssembly"
  rm -rf "$web_build/deps/$name"
  emcmake cmake -S "$dir" -B "$web_build/deps/$name" "${common[@]}" "$@" >"$web_build/deps/$name.log"
  cmake --build "$web_build/deps/$name" --parallel "$jobs" >>"$web_build/deps/$name.log"
  cmake --install "$web_build/deps/$name" >>"$web_build/deps/$name.log"
  touch "$web_build/deps/$name.stamp"
}

build bullet "$src/bullet" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DINSTALL_LIBS=ON -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
build freetype "$src/freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build sdl2 "$src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF
build sdl2_ttf "$src/libsdl2-ttf" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_INSTALL=ON

# The GLU tessellator: its C files and header, the part of the library the engine uses.
if [[ ! -f "$web_build/deps/glu.stamp" ]]; then
  echo "== GLU tessellator for WebAssembly"
  out=$web_build/deps/glu
  rm -rf "$out" && mkdir -p "$out" "$sysroot/include/GL" "$sysroot/lib"
  # The library's own list (Makefile.am); priorityq-heap.c is included by priorityq.c.
  # With gluErrorString and its message tables from libutil.
  for name in libtess/{dict,geom,memalloc,mesh,normal,priorityq,render,sweep,tess,tessmono} \
    libutil/{error,glue}; do
    c=$src/libglu/src/$name.c
    emcc -O2 -I"$src/libglu/include" -I"$src/libglu/src/include" -c "$c" -o "$out/${name//\//_}.o"
  done
  # Not libGLU.a: Emscripten takes -lGLU for its own (empty) stand-in.
  emar rcs "$sysroot/lib/libironsink_glu.a" "$out"/*.o
  cp "$src/libglu/include/GL/glu.h" "$sysroot/include/GL/"
  touch "$web_build/deps/glu.stamp"
fi

# Header-only libraries from the machine's Debian packages (nlohmann-json3-dev, libstb-dev, the
# glTF parser's header from libtinygltf-dev), and
# the GL 3.3 core declarations the renderer is written against (libgl-dev), which WebGL 2 serves.
mkdir -p "$sysroot/include/GL"
cp -a /usr/include/nlohmann "$sysroot/include/"  # -a: their own times, so nothing rebuilds
cp -a /usr/include/stb "$sysroot/include/"
cp -a /usr/include/tiny_gltf.h "$sysroot/include/"
cp -a /usr/include/GL/glcorearb.h "$sysroot/include/GL/"
