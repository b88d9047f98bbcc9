#!/usr/bin/env bash
# Installs everything the project builds, tests and runs with on a fresh Debian 12
# machine. Run as root. Safe to run again: it installs only what is missing and says
# nothing when all is present.
set -euo pipefail

native=(
  build-essential cmake ninja-build pkg-config clang-format doxygen
  clang libclang-rt-dev
  g++-multilib
  libfreetype-dev libfontconfig-dev libpng-dev libjpeg62-turbo-dev
  libsdl2-dev
  googletest libgtest-dev libbenchmark-dev libcairo2-dev
  fonts-liberation
  xvfb x11-apps x11-utils imagemagick xdotool
  # The Windows builds: the cross compilers (the -posix ones, for std::thread and
  # std::mutex) and Wine to run their tests; dpkg-dev unpacks Debian's sources of
  # the libraries they link (scripts/win_deps.sh).
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine64 dpkg-dev
)
i386=(
  libfreetype-dev:i386 libfontconfig-dev:i386 libpng-dev:i386
  libjpeg62-turbo-dev:i386 libexpat1-dev:i386 zlib1g-dev:i386
  libbrotli-dev:i386 libbz2-dev:i386
  wine32:i386
)

if [ "$(id -u)" -ne 0 ]; then
  echo "setup.sh: run as root (it installs Debian packages)" >&2
  exit 1
fi

missing=()
have_arch=yes
dpkg --print-foreign-architectures | grep -qx i386 || have_arch=no
for p in "${native[@]}" "${i386[@]}"; do
  # Native packages are asked for by architecture (one installed for i386 only does
  # not count); packages for all architectures have none.
  q=$p
  [[ $p == *:* ]] || q=$p:$(dpkg --print-architecture)
  st=$(dpkg-query -W -f='${db:Status-Status}' "$q" 2>/dev/null ||
       dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$st" = installed ] || missing+=("$p")
done

[ ${#missing[@]} -eq 0 ] && [ $have_arch = yes ] && exit 0

export DEBIAN_FRONTEND=noninteractive
if [ $have_arch = no ]; then
  dpkg --add-architecture i386
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup.sh: installed ${#missing[@]} package(s)"
