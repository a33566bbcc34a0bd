# Sourced by the benchmark scripts. Median wall time of $runs runs of a
# command, in seconds (bash's own timer: no extra process inside the
# measurement).
median() {
  local times=() t
  TIMEFORMAT=%4R
  for _ in $(seq "$runs"); do
    t=$( { time "$@" >/dev/null; } 2>&1 )
    times+=("$t")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}
