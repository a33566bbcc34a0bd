#!/usr/bin/env bash
# Set-up for a fresh Debian 12 machine: installs the Debian packages the
# project needs and the machine lacks, then
#   ./setup.sh demo      builds the two programs only and starts the exam in a
#                        demo exam directory made from samples/
#   ./setup.sh build     builds everything, tests and benchmarks included
#   ./setup.sh test      builds and runs the whole test suite (and the fuzz targets briefly)
#   ./setup.sh package   builds the Debian package build-package/exam_VERSION_ARCH.deb
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
mode=${1:-}
usage="usage: ./setup.sh demo|test|build|package"
case "$mode" in
demo|test|build|package) ;;
-h|--help) echo "$usage"; sed -n '2,8s/^# \{0,1\}//p' "$0"; exit 0 ;;
*) echo "$usage" >&2; exit 64 ;;
esac

packages=(cmake make g++ pkg-config libncurses-dev libsodium-dev libgtest-dev libgmock-dev
          libbenchmark-dev libmuparser-dev sharutils tmux clang libclang-rt-14-dev clang-tidy strace python3
          dpkg-dev groff-base man-db bash-completion lintian libxml2-dev)
packages+=(chromium poppler-utils)
# Collected results: SQLite's library, and a PostgreSQL server and client for the tests.
packages+=(libsqlite3-dev postgresql libpq-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
# Another apt run (an unattended upgrade, say) may hold the package lock: wait for it.
apt_wait=(-o DPkg::Lock::Timeout=600)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    apt-get "${apt_wait[@]}" update -qq && DEBIAN_FRONTEND=noninteractive apt-get "${apt_wait[@]}" install -y -qq "${missing[@]}"
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo apt-get "${apt_wait[@]}" update -qq &&
      sudo DEBIAN_FRONTEND=noninteractive apt-get "${apt_wait[@]}" install -y -qq "${missing[@]}"
  else
    echo "Please install the missing packages first:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

jobs=$(nproc)
# The demo needs only the exam and exam-admin; the other modes build everything.
if [ "$mode" = demo ]; then
  cmake --preset plain -DEXAM_TESTS=OFF -DEXAM_BENCH=OFF >/dev/null
  cmake --build build -j"$jobs" --target exam_program exam-admin
elif [ "$mode" != package ]; then
  cmake --preset plain >/dev/null
  cmake --build build -j"$jobs"
fi

case "$mode" in
build) ;;
package)
  cmake --preset package >/dev/null
  cmake --build build-package -j"$jobs"
  (cd build-package && cpack)
  ls build-package/*.deb
  ;;
demo)
  demo="$root/build/demo"
  rm -rf "$demo" && mkdir -p "$demo"
  cp build/KOR0301.EXE "$demo/"
  cp samples/*.QSN "$demo/" 2>/dev/null || true
  letters=ABCDEFGHIJKLMNOPQRSTUVWXYZ
  password=
  for _ in 1 2 3 4 5 6; do password+=${letters:SRANDOM%26:1}; done
  printf '%s\n' "$password" | build/admin/exam-admin set-password "$demo/KOR0301.EXE"
  echo "Demo exam in $demo; proctor password: $password"
  read -r -p "Press Enter to start the exam..." _ || true
  cd "$demo" && exec ./KOR0301.EXE
  ;;
test)
  status=0
  # A second build of the program with KeepPlainFiles on, for its own end-to-end test.
  cmake --preset keep >/dev/null
  cmake --build build-keep -j"$jobs" --target exam_program
  export EXAM_KEEP_BUILD_DIR="$root/build-keep"
  (cd build && ctest -j"$jobs" --output-on-failure --timeout 600) || status=1
  # The same tests once more, built with the address and undefined-behaviour sanitizers
  # and with conversion and shadow warnings as errors.
  cmake --preset asan >/dev/null
  cmake --build build-asan -j"$jobs" || status=1
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     ctest -j"$jobs" --output-on-failure --timeout 600) || status=1
  # The package as it ships, with the hardening flags: lintian finds no error,
  # no warning, and no hardening feature missing.
  cmake --preset package >/dev/null
  cmake --build build-package -j"$jobs" || status=1
  bash tests/package/lintian_test.sh build-package ON || status=1
  # Every C++ file of the tree as .clang-format has it; any difference fails.
  echo "clang-format on the tree..."
  find . \( -path './build*' -o -path './.*' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run -Werror || status=1
  # clang-tidy on the product's code (.clang-tidy lists the checks); any finding fails.
  # The product is every .cpp of the tree outside the tests, benchmarks, fuzz targets and build trees.
  product="^$root/(?!(tests|bench|fuzz|build[^/]*)/).*\\.cpp\$"
  echo "clang-tidy on the product's code..."
  run-clang-tidy -p build-asan -j "$jobs" -quiet "$product" >build-asan/clang-tidy.log 2>&1 ||
    { grep -E 'warning:|error:' build-asan/clang-tidy.log | sort -u; echo "clang-tidy found the above"; status=1; }
  if command -v clang++ >/dev/null; then
    cmake --preset fuzz >/dev/null
    cmake --build build-fuzz -j"$jobs"
    (cd build-fuzz && ctest -j"$jobs" --output-on-failure --timeout 600) || status=1
  fi
  exit $status
  ;;
esac
