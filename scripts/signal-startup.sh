#!/bin/bash
# SIGTERM at random moments of start-up, many times over.  Every run must
# end: through the fatal path ("Fatal error: Terminated by signal 15",
# status 1), or by the signal itself when it came before the program put
# its handler in place.  A run still there after the deadline is a fault.
#
#   scripts/signal-startup.sh [program] [runs] [latest signal, ms]
#
# The program waits at its pause prompt (-p) with its input held open, so
# only the signal can end it.  Run it by hand (the sanitized build starts
# slowest: make test-sanitized builds build-san/brackwen).
exe=$(realpath "${1:-build-san/brackwen}")
runs=${2:-200}
spread=${3:-1500}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 2
fatal=0 before=0 hung=0 other=0
for ((i = 0; i < runs; i++)); do
  rm -f input && mkfifo input
  BRACKWEN_HEADLESS=1 "$exe" -p <input >out.txt 2>err.txt &
  pid=$!
  exec 3>input
  sleep "$(awk -v r=$RANDOM -v s="$spread" 'BEGIN { printf "%.3f", r / 32767 * s / 1000 }')"
  kill -TERM "$pid" 2>/dev/null
  for ((t = 0; t < 300; t++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    hung=$((hung + 1))
    echo "run $i: still running 30 s after the signal; output: $(tail -c 80 out.txt | tr '\n' ' ')"
    kill -KILL "$pid"
  fi
  wait "$pid"
  status=$?
  exec 3>&-
  if [ $status -eq 1 ] && grep -q "Terminated by signal 15" err.txt; then
    fatal=$((fatal + 1))
  elif [ $status -eq 143 ]; then
    before=$((before + 1))
  elif [ $status -ne 137 ]; then
    other=$((other + 1))
    echo "run $i: status $status: $(head -c 200 err.txt)"
  fi
done
echo "$runs runs: $fatal through the fatal path, $before ended by the signal before the" \
  "handler was in place, $hung hung, $other otherwise"
[ $hung -eq 0 ] && [ $other -eq 0 ]
