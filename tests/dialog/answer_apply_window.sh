#!/bin/sh
# Runs `painthost apply --dialog ...` with a display and answers its dialog through the X
# server's own keyboard: waits for the "painthost apply" window, puts the pointer in it (no
# window manager runs, so the keyboard goes where the pointer is) and presses KEY until
# painthost has gone. Exits with painthost's exit status (124 when it did not end in time).
# Usage: answer_apply_window.sh KEY PAINTHOST ARGS...
set -u
key=$1 painthost=$2
shift 2
"$painthost" "$@" &
pid=$!
win=
for _ in $(seq 1 100); do
  win=$(xdotool search --name "^painthost apply$" 2>/dev/null | head -n 1) && [ -n "$win" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$win" ]; then
  kill "$pid" 2>/dev/null
  wait "$pid"
  exit 124
fi
xdotool mousemove --window "$win" 5 5
for _ in $(seq 1 60); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.3
  xdotool key "$key" 2>/dev/null
done
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid"
  exit 124
fi
wait "$pid"
