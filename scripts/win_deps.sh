#!/usr/bin/env bash
# Builds the libraries the Windows build links (zlib, libpng, libjpeg-turbo,
# FreeType) for one mingw-w64 triplet from Debian's source packages, static, and
# prints the prefix they are installed into:
#   scripts/win_deps.sh i686-w64-mingw32 | x86_64-w64-mingw32
# The sources come through a private apt state and source list kept in the build
# tree (build/win-deps/apt); the system's apt configuration is not touched. The
# result is cached outside the clone (ZOR_WIN_DEPS_CACHE, by default
# ~/.cache/zor/win-deps), in a folder keyed by the triplet and the version of every
# source package, so a later run (another clone too) builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

triplet=${1:?usage: win_deps.sh i686-w64-mingw32|x86_64-w64-mingw32}
case $triplet in
  i686-w64-mingw32 | x86_64-w64-mingw32) ;;
  *) echo "win_deps.sh: unknown triplet $triplet" >&2; exit 2 ;;
esac
# Raised when the way the libraries are built changes, so old caches are not used.
recipe=1
packages=(zlib libpng1.6 libjpeg-turbo freetype)
jobs=${ZOR_WIN_DEPS_JOBS:-6}
cache=${ZOR_WIN_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zor/win-deps}
work=$PWD/build/win-deps

# The private apt: Debian's source indices of the release this machine runs, from
# the mirror the system's own sources name (its point releases carry the security
# fixes too; the security archive's source files are not served by every mirror).
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/etc/preferences.d"
mirror=$(grep -hoE '^(URIs:|deb)[[:space:]]+[^[:space:]]+' /etc/apt/sources.list.d/*.sources \
           /etc/apt/sources.list 2>/dev/null | grep -v security | head -1 | awk '{print $2}' || true)
case $mirror in
  http*) ;;
  *) mirror=http://deb.debian.org/debian ;;
esac
mirror=${mirror%/}
. /etc/os-release
codename=${VERSION_CODENAME:-bookworm}
cat >"$apt_dir/etc/sources.list" <<EOF
deb-src $mirror $codename main
deb-src $mirror $codename-updates main
EOF
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/etc/sources.list"
          -o "Dir::Etc::SourceParts=$apt_dir/etc/sources.list.d"
          -o "Dir::Etc::Preferences=$apt_dir/etc/preferences"
          -o "Dir::Etc::PreferencesParts=$apt_dir/etc/preferences.d"
          -o "Dir::State=$apt_dir" -o "Dir::State::Lists=$apt_dir/lists"
          -o "Dir::Cache=$apt_dir/cache" -o "Debug::NoLocking=1"
          -o "APT::Sandbox::User=root")
mkdir -p "$apt_dir/etc/sources.list.d"
# The indices are read again when older than a day (or missing).
if [ -z "$(find "$apt_dir/lists" -name '*Sources*' -mmin -1440 2>/dev/null | head -1)" ]; then
  apt-get "${apt_opts[@]}" -qq update >&2
fi

src_version() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null |
    awk -v p="$1" '$1=="Package:"{ok=($2==p)} ok&&$1=="Version:"{print $2}' |
    sort -V | tail -1
}
key="$triplet-r$recipe"
declare -A version
for p in "${packages[@]}"; do
  v=$(src_version "$p")
  [ -n "$v" ] || { echo "win_deps.sh: no source package $p" >&2; exit 1; }
  version[$p]=$v
  key+="_$p-${v//[:~]/.}"
done
prefix=$cache/$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "win_deps.sh: building ${packages[*]} for $triplet into $prefix" >&2
src=$work/src
bld=$work/$triplet
rm -rf "$bld" "$prefix.part"
mkdir -p "$src" "$bld" "$prefix.part"
stage=$prefix.part
for p in "${packages[@]}"; do
  v=${version[$p]}
  d=$src/$p-${v//[:~]/.}
  if [ ! -d "$d" ]; then
    (cd "$src" && apt-get "${apt_opts[@]}" -qq --download-only source "$p=$v" >&2)
    dsc=$(ls "$src/${p}_${v#*:}.dsc")
    dpkg-source --no-check -x "$dsc" "$d.tmp" >/dev/null
    mv "$d.tmp" "$d"
  fi
done
srcdir() { echo "$src/$1-${version[$1]//[:~]/.}"; }

cross=(-G Ninja -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR="${triplet%%-*}"
       -DCMAKE_C_COMPILER="$triplet-gcc-posix" -DCMAKE_CXX_COMPILER="$triplet-g++-posix"
       -DCMAKE_RC_COMPILER="$triplet-windres" -DCMAKE_BUILD_TYPE=Release
       -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage"
       -DCMAKE_FIND_ROOT_PATH="$stage" -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER
       -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
       -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY -DBUILD_SHARED_LIBS=OFF
       -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
mkdir -p "$stage/lib/pkgconfig" "$stage/include"

# zlib: its library sources compiled and archived (the static library alone).
z=$(srcdir zlib)
mkdir -p "$bld/zlib"
for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
         inftrees trees uncompr zutil; do
  "$triplet-gcc-posix" -O2 -c "$z/$c.c" -o "$bld/zlib/$c.o" &
done
wait
"$triplet-ar" rcs "$stage/lib/libz.a" "$bld"/zlib/*.o
cp "$z/zlib.h" "$z/zconf.h" "$stage/include/"
zv=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$z/zlib.h")
cat >"$stage/lib/pkgconfig/zlib.pc" <<EOF
prefix=$stage
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: zlib
Description: zlib compression library
Version: $zv
Libs: -L\${libdir} -lz
Cflags: -I\${includedir}
EOF

# libpng, static, without its tools and tests.
cmake -S "$(srcdir libpng1.6)" -B "$bld/libpng" "${cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
  -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$stage" \
  -DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include" >/dev/null 2>&1
cmake --build "$bld/libpng" -j "$jobs" >/dev/null
cmake --install "$bld/libpng" >/dev/null

# libjpeg-turbo, static, plain C (its SIMD parts need nasm).
cmake -S "$(srcdir libjpeg-turbo)" -B "$bld/jpeg" "${cross[@]}" -DENABLE_SHARED=OFF \
  -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF \
  -DCMAKE_INSTALL_LIBDIR="$stage/lib" >/dev/null 2>&1
cmake --build "$bld/jpeg" -j "$jobs" >/dev/null
cmake --install "$bld/jpeg" >/dev/null

# FreeType with zlib and libpng; without HarfBuzz, bzip2 and Brotli.
cmake -S "$(srcdir freetype)" -B "$bld/freetype" "${cross[@]}" -DFT_REQUIRE_ZLIB=ON \
  -DFT_REQUIRE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include" \
  -DPNG_LIBRARY="$stage/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$stage/include" \
  >/dev/null 2>&1
cmake --build "$bld/freetype" -j "$jobs" >/dev/null
cmake --install "$bld/freetype" >/dev/null

# The pkg-config files name the staging folder; they are made to name their own.
for pc in "$stage"/lib/pkgconfig/*.pc; do
  sed -i "s|^prefix=.*|prefix=\${pcfiledir}/../..|; s|$stage|\${prefix}|g" "$pc"
done
touch "$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "$prefix"
