#!/usr/bin/env bash
# Terminal figures of a full-screen program run in tmux at 80x25 in a fresh
# temporary directory: start-up time, CPU and wake-ups while idle, and the
# time from Esc on an open menu to the closed menu.
#
#   bench/terminal_bench.sh [options] [PROGRAM [ARGUMENTS...]]
#     --ready TEXT    text whose appearance means the first screen is complete
#                     (default "F3 Answer", the exam's status line)
#     --menu KEYS     tmux key names that open a menu, blank-separated (default "F10")
#     --idle SECONDS  length of the idle measurement (default 30)
#     --files DIR     copy the files of DIR into the working directory first
#     --setup KEYS    tmux key names sent one by one once the first screen is
#                     there, before the idle and menu measurements (the exam:
#                     "smith Enter Escape" signs in and leaves the chooser)
# PROGRAM defaults to build/KOR0301.EXE of this repository. The strace figures
# need strace and permission to trace; they show "n/a" otherwise.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
ready="F3 Answer"
menu_keys="F10"
idle=30
files=""
setup_keys=""
while [ $# -gt 0 ]; do
  case "$1" in
    --ready) ready=$2; shift 2 ;;
    --menu) menu_keys=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --setup) setup_keys=$2; shift 2 ;;
    --help|-h) sed -n '2,17p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    --) shift; break ;;
    -*) echo "unknown option $1" >&2; exit 64 ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || set -- "$root/build/KOR0301.EXE"
program=$(command -v -- "$1" || true)
[ -n "$program" ] && [ -x "$program" ] || { echo "no program: $1" >&2; exit 66; }
program=$(realpath -- "$program")
shift
case "$idle" in ''|*[!0-9]*) echo "--idle takes whole seconds" >&2; exit 64 ;; esac
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 69; }
have_strace=false
command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null && have_strace=true

work=$(mktemp -d "${TMPDIR:-/tmp}/terminal-bench-XXXXXX")
socket="terminal-bench-$$"
strace_pid=""
cleanup() {
  [ -n "$strace_pid" ] && kill -INT "$strace_pid" 2>/dev/null || true
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf -- "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir "$work/run"
[ -n "$files" ] && cp -R -- "$files"/. "$work/run/"
printf 'set -g status off\nset -g history-limit 0\n' > "$work/tmux.conf"

now_ns() { date +%s%N; }
ms_between() { echo $(( ($2 - $1) / 1000000 )); }
tm() { tmux -L "$socket" "$@"; }
screen() { tm capture-pane -p -t bench 2>/dev/null || true; }
# With attributes, digits outside escape sequences masked: the clock and the
# memory figure change on their own, a highlight does not show in plain text.
screen_shape() {
  tm capture-pane -p -e -t bench 2>/dev/null | perl -pe 's/(\e\[[0-9;:]*[A-Za-z])|[0-9]/defined $1 ? $1 : "#"/ge' || true
}
# Start the program (through env, so tmux never hands it to a shell).
start() {
  tm -f "$work/tmux.conf" new-session -d -s bench -x 80 -y 25 -c "$work/run" -- env -- "$@"
}
stop() { tm kill-server 2>/dev/null || true; sleep 0.2; }
wait_for_text() {  # TEXT DEADLINE_SECONDS
  local deadline=$(( $(date +%s) + $2 ))
  until screen | grep -qF -- "$1"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.01
  done
}
wait_for_shape() {  # SHAPE DEADLINE_SECONDS
  local deadline=$(( $(date +%s) + $2 ))
  until [ "$(screen_shape)" = "$1" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.01
  done
}
wait_for_shape_change() {  # FROM DEADLINE_SECONDS
  local deadline=$(( $(date +%s) + $2 ))
  while [ "$(screen_shape)" = "$1" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.01
  done
}
# utime+stime of all threads in clock ticks, and their context switches.
cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^(voluntary|nonvoluntary)_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
strace_seconds() { awk '{ print $2 }' <<<"$1"; }

na="n/a"
ready_ms=$na; first_write_ms=$na; frame_ms=$na; idle_cpu=$na; idle_share=$na; wakeups=$na; esc_write_ms=$na; esc_screen_ms=$na

# Run 1: start-up on screen, idle, menu.
t0=$(now_ns)
start "$program" "$@"
if wait_for_text "$ready" 20; then
  ready_ms=$(ms_between "$t0" "$(now_ns)")
else
  echo "\"$ready\" did not appear within 20 s; the screen was:" >&2
  screen >&2
  exit 1
fi
pid=$(tm display-message -p -t bench '#{pane_pid}')
for key in $setup_keys; do
  tm send-keys -t bench "$key"
  sleep 0.3
done
sleep 1
hz=$(getconf CLK_TCK)
ticks0=$(cpu_ticks "$pid"); cs0=$(switches "$pid")
sleep "$idle"
ticks1=$(cpu_ticks "$pid"); cs1=$(switches "$pid")
idle_cpu=$(awk -v t=$((ticks1 - ticks0)) -v hz="$hz" 'BEGIN { printf "%.3f s", t / hz }')
idle_share=$(awk -v t=$((ticks1 - ticks0)) -v hz="$hz" -v s="$idle" 'BEGIN { printf "%.2f %%", 100 * t / hz / s }')
wakeups=$(awk -v n=$((cs1 - cs0)) -v s="$idle" 'BEGIN { printf "%.1f /s", n / s }')

closed=$(screen_shape)
# shellcheck disable=SC2086  # key names are blank-separated on purpose
tm send-keys -t bench $menu_keys
if wait_for_shape_change "$closed" 5; then
  sleep 0.3
  opened=$(screen_shape)
  if $have_strace; then
    strace -f -ttt -e trace=read,write -o "$work/esc.trace" -p "$pid" 2>/dev/null &
    strace_pid=$!
    sleep 1
  fi
  t0=$(now_ns)
  tm send-keys -t bench Escape
  if wait_for_shape "$closed" 5; then esc_screen_ms=$(ms_between "$t0" "$(now_ns)"); fi
  if [ -n "$strace_pid" ]; then
    sleep 0.5
    kill -INT "$strace_pid" 2>/dev/null || true
    wait "$strace_pid" 2>/dev/null || true
    strace_pid=""
    esc_read=$(grep -m1 -E 'read\([0-9]+, "\\33' "$work/esc.trace" || true)
    if [ -n "$esc_read" ]; then
      t_read=$(strace_seconds "$esc_read")
      t_write=$(awk -v t="$t_read" '$2 > t && $3 ~ /^write\(/ && $NF + 0 > 0 { print $2; exit }' "$work/esc.trace")
      [ -n "$t_write" ] && esc_write_ms=$(awk -v a="$t_read" -v b="$t_write" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
    fi
  fi
else
  echo "the menu keys \"$menu_keys\" changed nothing on the screen" >&2
fi
stop

# Run 2: start-up to the first frame, from strace's time stamps.
if $have_strace; then
  start strace -f -ttt -e trace=execve,write -o "$work/start.trace" "$program" "$@"
  if wait_for_text "$ready" 20; then
    sleep 0.3
    t_exec=$(awk '$3 ~ /^execve\(/ && $NF == 0 { print $2; exit }' "$work/start.trace")
    t_first=$(awk '$3 ~ /^write\(/ && $NF + 0 > 0 { print $2; exit }' "$work/start.trace")
    # The first write big enough to be a whole 80x25 frame.
    t_frame=$(awk '$3 ~ /^write\(/ && $NF + 0 >= 1024 { print $2; exit }' "$work/start.trace")
    if [ -n "$t_exec" ] && [ -n "$t_first" ]; then
      first_write_ms=$(awk -v a="$t_exec" -v b="$t_first" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
    fi
    if [ -n "$t_exec" ] && [ -n "$t_frame" ]; then
      frame_ms=$(awk -v a="$t_exec" -v b="$t_frame" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
    fi
  fi
  stop
fi

suffix() { [ "$1" = "$na" ] && echo "$na" || echo "$1 $2"; }
printf '%s in tmux 80x25, idle %s s\n' "$program${*:+ $*}" "$idle"
printf '%-50s %s\n' "measure" "value"
printf '%-50s %s\n' "start to \"$ready\" on screen (wall)" "$(suffix "$ready_ms" ms)"
printf '%-50s %s\n' "exec to first write (strace)" "$(suffix "$first_write_ms" ms)"
printf '%-50s %s\n' "exec to first frame write, >= 1 KiB (strace)" "$(suffix "$frame_ms" ms)"
printf '%-50s %s\n' "CPU while idle" "$idle_cpu${idle_share:+ ($idle_share)}"
printf '%-50s %s\n' "wake-ups while idle (context switches)" "$wakeups"
printf '%-50s %s\n' "Esc on open menu: read to next write (strace)" "$(suffix "$esc_write_ms" ms)"
printf '%-50s %s\n' "Esc on open menu: key to screen as before (wall)" "$(suffix "$esc_screen_ms" ms)"
