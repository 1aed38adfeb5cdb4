#!/bin/sh
# Drives `painthost gui` in a real X window as a person would, through the X server's own
# keyboard and mouse (xdotool), and leaves screenshots of the screen in OUT_DIR:
#   Alt+S A         Select > All
#   Alt+T Down Right Down Enter   the Filter menu, its first category, its second filter
#   a drag          a selection drawn with the mouse
#   Return          OK in the filter's settings dialog
#   Ctrl+S          Save (over the image opened), after each run
#   Ctrl+F          the Last Filter again, on the drawn selection
#   Alt+F4          Exit: nothing is left to save, so no question
# Usage: drive_gui.sh PAINTHOST IMAGE PLUGIN_DIR OUT_DIR   (run under xvfb-run)
set -eu
painthost=$1 image=$2 plugins=$3 out=$4
"$painthost" gui "$image" --plugins "$plugins" &
pid=$!
win=
for _ in $(seq 1 100); do
  win=$(xdotool search --name "^painthost$" 2>/dev/null | head -n 1) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no window"; kill "$pid"; exit 1; }
# Screenshots for people to look at (ImageMagick's import, when installed).
shot() {
  sleep 0.4
  if command -v import >/dev/null 2>&1; then import -window root "$out/$1"; fi
}
# The keyboard goes where the pointer is (no window manager runs).
xdotool mousemove --window "$win" 600 400
sleep 0.5
xdotool key alt+s
shot drive_select_menu.png
xdotool key a
sleep 0.3
xdotool key alt+t
shot drive_filter_menu.png
xdotool key Down Right Down
shot drive_filter_submenu.png
xdotool key Return
# Keys typed while a filter runs are not kept: Save is pressed until the file shows the run.
# The filter's settings dialog opens first, its OK button focused: Return answers it (the host
# itself takes no Return).
save_until_changed() {
  for _ in $(seq 1 60); do
    xdotool key Return
    sleep 0.3
    xdotool key ctrl+s
    sleep 0.5
    cmp -s "$image" "$1" || return 0
  done
  echo "the image was not saved"
  return 1
}
cp "$image" "$out/drive_start.png"
save_until_changed "$out/drive_start.png" || { kill "$pid"; exit 1; }
cp "$image" "$out/drive_first.png"
shot drive_after_first.png
# A selection dragged with the mouse: client (60, 60) to (200, 160); the client area starts
# below the caption and the menu bar.
xdotool mousemove --window "$win" 70 100 mousedown 1
xdotool mousemove --window "$win" 140 150
xdotool mousemove --window "$win" 210 200 mouseup 1
sleep 0.3
xdotool key ctrl+f
save_until_changed "$out/drive_first.png" || { kill "$pid"; exit 1; }
shot drive_after_second.png
xdotool key alt+F4
status=0
wait "$pid" || status=$?
exit "$status"
