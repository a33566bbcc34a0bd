#!/usr/bin/env bash
# exam-admin check at 1000 draws of each sample question, whole processes:
# the median wall time of RUNS runs.
#   bench/check_samples.sh [EXAM_ADMIN] [RUNS]
set -euo pipefail
tree=$(cd "$(dirname "$0")/.." && pwd)
admin=$(realpath "${1:-$tree/build/admin/exam-admin}")
runs=${2:-11}

# shellcheck source=median.sh
source "$tree/bench/median.sh"

printf '%-12s %10s\n' sample seconds
for file in "$tree"/samples/*.QSN; do
  printf '%-12s %10s\n' "$(basename "$file")" "$(median "$admin" check --draws 1000 --seed 1 "$file")"
done
