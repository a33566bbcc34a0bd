#!/usr/bin/env bash
# Encoding and decoding throughput of exam-admin beside uuencode/uudecode:
# the same 16 MiB of random bytes, whole processes, files on a tmpfs.
#   bench/codec_compare.sh [EXAM_ADMIN] [RUNS]
set -euo pipefail
# shellcheck source=median.sh
source "$(cd "$(dirname "$0")" && pwd)/median.sh"
admin=$(realpath "${1:-build/admin/exam-admin}")
runs=${2:-11}
work=$(mktemp -d /dev/shm/codec-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c $((16 << 20)) /dev/urandom > DATA.BIN
chmod 644 DATA.BIN
cp DATA.BIN ORIGINAL.BIN

encode_ours() { "$admin" encode DATA.BIN .ENC; }
encode_theirs() { uuencode DATA.BIN DATA.BIN > theirs.uue; }
decode_ours() { "$admin" decode --force DATA.ENC; }
decode_theirs() { uudecode -o DATA.BIN theirs.uue; }

# Both decoders write DATA.BIN: each one's result is checked before the other runs.
restored() { cmp -s DATA.BIN ORIGINAL.BIN || { echo "$1: decoded bytes differ" >&2; exit 1; }; }

ours_enc=$(median encode_ours)
theirs_enc=$(median encode_theirs)
ours_dec=$(median decode_ours)
restored exam-admin
theirs_dec=$(median decode_theirs)
restored uudecode

mib() { echo "scale=1; 16 / $1" | bc; }
printf '%-8s %14s %14s %8s\n' "" "exam-admin" "uuencode" "ratio"
printf '%-8s %10s MiB/s %8s MiB/s %7sx\n' encode "$(mib "$ours_enc")" "$(mib "$theirs_enc")" \
  "$(echo "scale=2; $theirs_enc / $ours_enc" | bc)"
printf '%-8s %10s MiB/s %8s MiB/s %7sx\n' decode "$(mib "$ours_dec")" "$(mib "$theirs_dec")" \
  "$(echo "scale=2; $theirs_dec / $ours_dec" | bc)"
