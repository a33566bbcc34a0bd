#!/usr/bin/env bash
# exam-admin collect beside report on the same 10,000 grade logs: into a
# SQLite file, again unchanged (beside a stat and a 256-byte read of each
# log), and into a throw-away PostgreSQL server (Unix socket only).
#   bench/collect_compare.sh [EXAM_ADMIN] [RUNS] [LOGS]
set -euo pipefail
# shellcheck source=median.sh
source "$(cd "$(dirname "$0")" && pwd)/median.sh"
admin=$(realpath "${1:-build/admin/exam-admin}")
runs=${2:-3}
logs=${3:-10000}
work=$(mktemp -d /tmp/collect-bench-XXXXXX)
pg=""
cleanup() {
  if [ -n "$pg" ]; then
    (cd /tmp && $as "$bin/pg_ctl" -D "$pg/data" -m immediate -w -s stop) || true
    rm -rf "$pg"
  fi
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
cd "$work"

# Logs as the exam writes them: two sessions, three questions with their files' names, answers, help and a comment.
python3 - "$logs" <<'PY'
import os, sys
names = ["SMITH", "JONES", "BROWN", "TAYLOR", "MILLER", "WILSON"]
for i in range(int(sys.argv[1])):
    seat = "room/seat%05d" % i
    os.makedirs(seat)
    lines = []
    for day, hour in ((14, 9), (16, 11)):
        t = lambda m: "%2dAM,%3d minutes:" % (hour, m)
        lines.append(t(0) + "Saturday March %2d, 2026!!!!!!OPENING GRADE FILE!!!!!!!" % day)
        lines.append(t(0) + 'Comments typed by the student are marked "Student comment: ".')
        for q in range(3):
            m = 5 + q * 10
            lines += [t(m) + "Q: What is %d times 7?" % (i % 50 + q), t(m) + "A:%d*7" % (i % 50 + q),
                      t(m) + "E1:%d+7" % (i % 50 + q), t(m) + "Question file: TIMES%d.QSN" % q,
                      t(m + 1) + "Student Requested (F1) Help",
                      t(m + 2) + "Student answered question...", t(m + 2) + "%d" % (i + q),
                      t(m + 2) + "--------=E=N=D===A=N=S=W=E=R=--------",
                      t(m + 3) + "Student comment: seat %d asks about question %d" % (i, q),
                      t(m + 4) + "Student answered question...", t(m + 4) + "%d" % ((i % 50 + q) * 7),
                      t(m + 4) + "--------=E=N=D===A=N=S=W=E=R=--------",
                      t(m + 4) + "Student got correct answer.",
                      t(m + 4) + "--------=E=N=D===Q=U=E=S=T=I=O=N=--------"]
    with open(os.path.join(seat, names[i % len(names)] + ".GD$"), "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")
PY

report_csv() { "$admin" report -r --format csv room; }
collect_fresh() { rm -f fresh.sqlite*; "$admin" collect --db fresh.sqlite -r room; }
collect_again() { "$admin" collect --db again.sqlite -r room; }
stat_and_head() { find room -name '*.GD$' -exec head -q -c 256 {} +; }

report=$(median report_csv)
sqlite=$(median collect_fresh)
"$admin" collect --db again.sqlite -r room >/dev/null
again=$(median collect_again)
heads=$(median stat_and_head)
calls=$(strace -f -c -o /dev/stdout "$admin" collect --db again.sqlite -r room 2>/dev/null |
        awk -v n="$logs" '$NF ~ /^(openat|read|newfstatat|fstat|lstat|pread64)$/ { printf "%s %.2f/log  ", $NF, $4 / n }')

# The server as in the tests: initdb in a temporary directory, as the package's user when run as root.
bin=$(dirname "$(ls /usr/lib/postgresql/*/bin/pg_ctl | sort -V | tail -1)")
as=""
pg=$(mktemp -d /tmp/collect-bench-pg-XXXXXX)
if [ "$(id -u)" = 0 ]; then chown postgres "$pg"; as="runuser -u postgres --"; fi
(cd /tmp && $as "$bin/initdb" -D "$pg/data" -A trust -U postgres -E UTF8 --no-locale >/dev/null)
(cd /tmp && $as "$bin/pg_ctl" -D "$pg/data" -l "$pg/log" -w -s -o "-k $pg -c listen_addresses=''" start)
# A fresh database for each run (median runs each in a subshell: no counter survives).
collect_server() {
  local name="bench$(date +%s%N)"
  psql -q -h "$pg" -U postgres -d postgres -c "CREATE DATABASE $name" >/dev/null 2>&1
  "$admin" collect --db "postgresql:///$name?host=$pg&user=postgres" -r room
}
server=$(median collect_server)

echo "$logs logs, median of $runs runs"
printf 'report -r --format csv       %8.3f s\n' "$report"
printf 'collect into SQLite          %8.3f s   %.2f x report (at most 3)\n' "$sqlite" "$(echo "$sqlite / $report" | bc -l)"
printf 'collect again, unchanged     %8.3f s   %.2f x a stat and a header read of each log (%.3f s)\n' \
  "$again" "$(echo "$again / $heads" | bc -l)" "$heads"
printf '  its calls: %s\n' "$calls"
printf 'collect into PostgreSQL      %8.3f s   %.2f x SQLite (at most 2)\n' "$server" "$(echo "$server / $sqlite" | bc -l)"
