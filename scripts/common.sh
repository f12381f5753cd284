# Shared by scripts/run, scripts/test and the gates (scripts/check-format,
# scripts/check-tidy, scripts/format): installs what the build needs when it
# is missing, then configures and builds with two jobs.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${Z3U70_BUILD_DIR:-$ROOT/build}"
SANITIZED_BUILD="${Z3U70_SANITIZED_BUILD_DIR:-$ROOT/build-sanitized}"

need_packages() {
  local missing=()
  for p in g++ cmake ninja-build pkg-config qt6-base-dev qt6-serialport-dev qt6-svg-dev qt6-l10n-tools qt6-tools-dev nlohmann-json3-dev libgtest-dev libgmock-dev dpkg-dev clang-format clang-tidy; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# The sanitizers' settings: stop at the first finding; the one leak they
# may report that is not ours is suppressed by name (tests/sanitizer/lsan.supp).
sanitizer_env() {
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$ROOT/tests/sanitizer/lsan.supp:print_suppressions=0"
}

# The plain tree's options; scripts/test adds -DZ3U70_WERROR=ON. Left out,
# an option keeps the value the tree was configured with.
PLAIN_OPTIONS=()

configure() {
  need_packages
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${PLAIN_OPTIONS[@]}" >/dev/null
}

build() {
  configure
  cmake --build "$BUILD" -j2 "$@"
}

# The same tree with AddressSanitizer and UndefinedBehaviorSanitizer, built
# for its tests alone: -O1 and -g1 (line tables) are enough for the sanitizers'
# stacks and build in about half the time; the benchmarks are left out.
build_sanitized() {
  need_packages
  sanitizer_env
  cmake -S "$ROOT" -B "$SANITIZED_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZ3U70_SANITIZE=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DZ3U70_BUILD_BENCH=OFF >/dev/null
  cmake --build "$SANITIZED_BUILD" -j2 "$@"
}

# Every C++ file clang-format keeps in shape, NUL-separated.
format_files() {
  (cd "$ROOT" && find src tests fuzz bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
}

# The Qt-free libraries' sources (src/<subsystem>/*.cpp), which clang-tidy
# checks; the Qt adapters and the programs sit a folder deeper.
logic_sources() {
  (cd "$ROOT" && find src -mindepth 2 -maxdepth 2 -type f -name '*.cpp' | sort)
}
