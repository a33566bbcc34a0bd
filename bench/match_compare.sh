#!/usr/bin/env bash
# The answer comparison per call, before and after: match_bench built from
# this tree, and the same benchmark source built against the engine of an
# earlier commit (default 050a5f5, the comparison as it stood). Both runs must
# print the same digest: the same texts evaluated and the same verdicts under
# the same draws.
#   bench/match_compare.sh [BUILD_DIR] [COMMIT]
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$tree/build}")
commit=${2:-050a5f5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

git -C "$tree" archive "$commit" | tar -x -C "$work" --one-top-level=src
cmake -S "$work/src" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEXAM_TESTS=OFF -DEXAM_BENCH=OFF >/dev/null
cmake --build "$work/build" -j4 --target answer questions shell_base >/dev/null
old=$work/build
libs=()
for lib in shell/libshell_base.a answer/libanswer.a questions/libquestions.a exam/libexam.a fileio/libfileio.a \
           expr/libexpr.a textutil/libtextutil.a; do
  [ -f "$old/$lib" ] && libs+=("$old/$lib")
done
includes=()
for root in "$old"/include/*; do includes+=("-I$root"); done
g++ -std=c++20 -O2 -g "${includes[@]}" -I"$old/generated" -DEXAM_SAMPLES_DIR="\"$tree/samples\"" \
  "$tree/bench/match_bench.cpp" "${libs[@]}" "${libs[@]}" -lbenchmark -lpthread -lsodium \
  -Wl,--wrap=_Z8EvaluateSt17basic_string_viewIcSt11char_traitsIcEE -o "$work/match_bench_before"

run() { "$1" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=json; }
run "$work/match_bench_before" > "$work/before.json"
run "$build/bench/match_bench" > "$work/after.json"

python3 - "$work/before.json" "$work/after.json" <<'PY'
import json, sys

def load(path):
    text = open(path).read()
    digest, _, rest = text.partition("\n")
    medians = {b["run_name"]: b["real_time"] for b in json.loads(rest)["benchmarks"] if b["aggregate_name"] == "median"}
    return digest, medians

before_digest, before = load(sys.argv[1])
after_digest, after = load(sys.argv[2])
print(f"before: {before_digest}\nafter:  {after_digest}")
print(f"{'comparison':<20} {'before ns':>10} {'after ns':>10} {'faster':>7} {'2 evals ns':>11} {'after/evals':>12}")
for name in sorted({n.rsplit('/', 1)[0] for n in after}):
    b, a, e = before[name + "/compare"], after[name + "/compare"], after[name + "/evaluations"]
    print(f"{name:<20} {b:>10.0f} {a:>10.0f} {b / a:>6.1f}x {e:>11.0f} {a / e:>11.1f}x")
if before_digest.split()[1] != after_digest.split()[1]:
    sys.exit("the digests differ: the comparisons are not the same")
PY
