# Shared by scripts/run and scripts/test. Source it; it changes nothing by itself.

QUORVEL_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUORVEL_BUILD="${QUORVEL_BUILD:-$QUORVEL_ROOT/build}"

# Installs the Debian packages of scripts/packages.txt (or of the files given) that
# are missing, with apt-get, through sudo when not root.
ensure_packages() {
  local lists=("$@")
  [ ${#lists[@]} -gt 0 ] || lists=("$QUORVEL_ROOT/scripts/packages.txt")
  local missing=() pkg
  for pkg in $(grep -hv '^\s*#' "${lists[@]}" | awk 'NF {print $1}'); do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}

# Configures and builds the native tree in $QUORVEL_BUILD, with its tests and benchmarks
# (also when scripts/run made the tree without them).
build_native() {
  cmake -S "$QUORVEL_ROOT" -B "$QUORVEL_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVEL_BUILD_TESTS=ON -DQUORVEL_BUILD_BENCH=ON >/dev/null
  cmake --build "$QUORVEL_BUILD" --parallel "$(nproc)"
}

# Builds the program alone in $QUORVEL_BUILD; a new tree is made without the tests and
# benchmarks (whose packages scripts/run does not install), one there is kept as it is.
build_program() {
  local options=()
  [ -f "$QUORVEL_BUILD/CMakeCache.txt" ] || options=(-DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF)
  cmake -S "$QUORVEL_ROOT" -B "$QUORVEL_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
  cmake --build "$QUORVEL_BUILD" --parallel "$(nproc)" --target quorvel
}

# A sample launch list in the settings file $1, whose entries all exist here: the home
# folder, /tmp and the build's readme (a document: an entry with the program picture).
write_sample_settings() {
  printf '[taskdir]\r\nnombre=3\r\nmenu0=&Home\r\npath0=%s\r\nmenu1=&Temporary files\r\npath1=/tmp\r\nmenu2=&Readme\r\npath2=%s\r\n' \
    "$HOME" "$QUORVEL_BUILD/readme.txt" >"$1"
}

# GoogleTest from Debian's sources, built once for Windows with the MinGW toolchain into
# $1/googletest-install (the Windows test programs link it).
build_mingw_gtest() {
  local build="$1" toolchain="$QUORVEL_ROOT/cmake/mingw-w64-x86_64.cmake"
  [ -f "$build/googletest-install/lib/cmake/GTest/GTestConfig.cmake" ] && return 0
  cmake -S /usr/src/googletest -B "$build/googletest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON \
    -DCMAKE_INSTALL_PREFIX="$build/googletest-install" >/dev/null
  cmake --build "$build/googletest" --parallel "$(nproc)" --target install >/dev/null
}

# quorvel_draw_splash_text built for this machine in $1 (a cross build cannot run its
# own to draw the splash; it is given this one as QUORVEL_DRAW_SPLASH_TEXT).
build_splash_tool() {
  cmake -S "$QUORVEL_ROOT" -B "$1" -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BUILD_TESTS=OFF \
    -DQUORVEL_BUILD_BENCH=OFF >/dev/null
  cmake --build "$1" --parallel "${QUORVEL_JOBS:-$(nproc)}" --target quorvel_draw_splash_text >/dev/null
}
