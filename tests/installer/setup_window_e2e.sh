#!/usr/bin/env bash
# build/dist/setup in a real window on a virtual X server, driven from the keyboard as a person
# would: Continue in the Welcome box, Continue on the directory the host's settings file names,
# the copy, OK in the final box. Then the host lists the installed filters and one applies.
# Screenshots of each box are left in OUT_DIR.
#
#   setup_window_e2e.sh SETUP PAINTHOST SAMPLE.png OUT_DIR
set -euo pipefail
setup=$1 painthost=$2 sample=$3 out=$4
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/c/paint/plugins" "$work/windows"
printf '[Photoshop]\nPlugInDirectory=C:\\PAINT\\PLUGINS\n' > "$work/windows/photoshp.ini"

ZT_SCREEN=800x600 "$setup" --windir "$work/windows" --drive "C=$work/c" &
pid=$!

# The program's window, once it is shown.
window=
for _ in $(seq 100); do
  window=$(xdotool search --name "Vornelle 2.0 Setup" 2>/dev/null | head -1 || true)
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "no setup window"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
# Screenshots of the X screen where ImageMagick's import is there.
snap() { if command -v import >/dev/null; then import -window root "$out/$1.png"; fi; }
shot() { sleep 1.0; snap "$1"; }
press() { xdotool key --window "$window" "$1"; }

shot setup_window_welcome
press Return                    # Continue (the focused default button)
shot setup_window_plugin
press Return                    # Continue on the proposed directory
# The copy, then each box that follows (an Alert for a file that cannot be expanded, the final
# box) closed with the space bar on its focused OK button.
for step in 1 2 3 4 5 6; do
  sleep 1.5
  kill -0 "$pid" 2>/dev/null || break
  snap "setup_window_step$step"
  press space
done
if kill -0 "$pid" 2>/dev/null; then echo "setup did not end"; exit 1; fi
wait "$pid"

# Every file of the distribution up to the first one missing from it is installed.
expected=0
for name in zmcomn16._ll zmscul16._bf zmpnch16._bf zmshdw16._bf zmvitr16._bf zmhalo16._bf \
            zmgran16._bf zmbvin16._bf zmstrk16._bf zmbvex16._bf zmtwst16._bf; do
  [[ -f $(dirname "$setup")/$name ]] || break
  expected=$((expected + 1))
done
installed=$(ls "$work/c/paint/plugins" | wc -l)
echo "installed $installed of 11 (the distribution holds the first $expected)"
[[ $installed -eq $expected ]]
[[ $expected -ge 4 ]]

ls "$work/c/paint/plugins"
"$painthost" list --plugins "$work/c/paint/plugins" | tee "$work/list.txt"
# Every installed filter is listed and applies to a selection of the sample.
filters=$(ls "$work/c/paint/plugins" | grep -c '\.8bf$' || true)
[[ $(wc -l < "$work/list.txt") -eq $filters ]]
for module in $(cut -f1 "$work/list.txt"); do
  "$painthost" apply --filter "${module%.8bf}" --plugins "$work/c/paint/plugins" --select 10,10,60,50 \
    "$sample" "$work/out.png"
  echo "applied $module"
done
[[ $expected -lt 11 || $filters -eq 10 ]]
echo "installed and applied"
