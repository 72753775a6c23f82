#!/usr/bin/env bash
# The real Windows program under Wine, on a private X server with openbox, driven with xdotool
# as a person would. First the installer: run silently, the program and its Start-menu entry
# in place, started from that entry and closed; the uninstaller run silently and everything it
# put there gone. Then the zip: its three files, the exe with its icon and version information.
# Then the README's first steps on the demo frames with the flimbrel.exe unpacked from the zip
# (Ctrl+Z, choose the frames, Play, the picture changes on the screen, Stop), the preview pane's
# texts for a good and a broken file, the broken frame's report, the About box, and Esc ends
# the program with status 0. Controls' texts are read with flimbrel-window-probe.exe (the
# window system hands them to any process); pictures are read back from the screen.
# usage: program_smoke_test.sh BUILD SETUP ZIP WORK
#   BUILD: the 64-bit cross build (win/flimbrel.exe, demo/, tests/win/flimbrel-window-probe.exe)
#   SETUP, ZIP: the packages; WORK: a folder for the screenshots, the zip's files and the broken frame
# WINEPREFIX names the Wine prefix to use; it is left as it was found, less the installation.
set -euo pipefail
: "${WINEPREFIX:?names the Wine prefix to install into}"
build=$(realpath "$1")
setup=$(realpath "$2")
zip=$(realpath "$3")
mkdir -p "$4"
work=$(realpath "$4")
source "$(dirname "$0")/../../scripts/x_windows.sh"
in_private_x_server 300 "$0" "$build" "$setup" "$zip" "$work"

shots=$work/shots
rm -rf "$shots" "$work/frames" "$work/unzipped"
mkdir -p "$shots" "$work/frames" "$work/unzipped"
failure_shot=$shots/failure.png
pid=
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
# A Wine server still running for this prefix would serve our programs on its own display,
# none when it was started headless: wait for it to end.
wineserver -w

openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
wait_for_window_manager || fail "openbox did not take the screen"

probe=$build/tests/win/flimbrel-window-probe.exe
# What the desktop's windows show (flimbrel-window-probe.exe), into $shots/NAME.txt.
look() { wine "$probe" 2>/dev/null | tr -d '\r' >"$shots/$1.txt"; }
# Waits until what the windows show matches the extended regular expression: look_for NAME RE.
look_for() {
  for _ in $(seq 100); do
    look "$1"
    grep -qE "$2" "$shots/$1.txt" && return 0
    sleep 0.3
  done
  return 1
}
# The screen place "x y w h" of the first visible control of a class and text: place_of NAME CLASS TEXT.
place_of() { grep -m1 -F "control $2 \"$3\"" "$shots/$1.txt" | sed 's/.* at //'; }
# Clicks the middle of that control, or a point inside it: click_in NAME CLASS TEXT [DX DY].
click_in() {
  local x y w h
  read -r x y w h <<<"$(place_of "$1" "$2" "$3")"
  [ -n "$h" ] || fail "no $2 \"$3\" on the screen ($shots/$1.txt)"
  xdotool mousemove $((x + ${4:-$((w / 2))})) $((y + ${5:-$((h / 2))})) click 1
}

unix_to_wine() { echo "Z:${1//\//\\}"; }

# --- The installer --------------------------------------------------------------------------
drive_c=$WINEPREFIX/drive_c
installed="$drive_c/Program Files/Flimbrel"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Flimbrel.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Flimbrel'
# reg.exe of the 64-bit side, where the 64-bit installer writes.
key_present() { wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1; }
if [ -f "$installed/uninstall.exe" ]; then
  echo "removing the installation an earlier run left"
  wine "C:\\Program Files\\Flimbrel\\uninstall.exe" /S
  wineserver -w
fi
[ -e "$installed" ] && fail "an earlier installation is in the way: $installed"

wine "$setup" /S || fail "the installer failed with status $?"
for file in flimbrel.exe LICENSE.txt README.txt uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer put no $file in $installed"
done
[ -f "$shortcut" ] || fail "the installer made no Start-menu entry"
key_present || fail "the installer wrote no uninstall key"
cmp -s "$build/win/flimbrel.exe" "$installed/flimbrel.exe" &&
  fail "the installed program still carries its debug information"
echo "installed: flimbrel.exe, LICENSE.txt, README.txt, uninstall.exe, the Start-menu entry, the uninstall key"

# Started from the Start-menu entry, as a person would; start /wait hands back its status.
wine start /wait /unix "$shortcut" &
pid=$!
main=$(wait_for_window '^Flimbrel$') || fail "the Start-menu entry started no window"
if kill -0 "$pid" 2>/dev/null; then
  escape_until_ended "$pid" "$main" || fail "the installed program did not end with status 0"
else
  # Wine's start waits for nothing a link starts, and its status then means nothing (0 from
  # Wine 8, 4 from Wine 10): only the window's end is seen here (the zip's program below ends
  # with its status read).
  wait "$pid" || true
  xdotool windowfocus --sync "$main" key Escape
  wait_until_closed '^Flimbrel$' || fail "Esc did not close the installed program"
  wineserver -w
  echo "the installed program closed on Esc; this Wine's start gave no status for the link's program"
fi
pid=

wine "C:\\Program Files\\Flimbrel\\uninstall.exe" /S || fail "the uninstaller failed with status $?"
# The uninstaller runs on from a copy in the temporary folder: wait until every Wine process
# has ended.
wineserver -w
[ -e "$installed" ] && fail "the uninstaller left $(ls "$installed")"
[ -e "$shortcut" ] && fail "the uninstaller left the Start-menu entry"
key_present && fail "the uninstaller left the uninstall key"
# NSIS's uninstaller leaves its empty ~nsuN.tmp folder in the user's temporary folder, which
# Windows removes at the next restart and Wine, having no restart, never does: not ours.
echo "uninstalled: the folder, the Start-menu entry and the uninstall key are gone"
# Only what it installed: a file of the user's in the folder stays, and so does the folder.
wine "$setup" /S || fail "the installer failed the second time with status $?"
echo "the user's own" >"$installed/notes.txt"
wine "C:\\Program Files\\Flimbrel\\uninstall.exe" /S || fail "the uninstaller failed the second time"
wineserver -w
[ "$(ls "$installed" 2>/dev/null)" = notes.txt ] || fail "after uninstalling, the folder holds: $(ls "$installed" 2>&1)"
rm -r "$installed"
echo "uninstalled beside a file of the user's: that file and its folder stay, nothing else"

# --- The zip --------------------------------------------------------------------------------
(cd "$work/unzipped" && cmake -E tar xf "$zip")
folder=$(basename "$zip" -windows-x64.zip)
listed=$(cd "$work/unzipped" && find . -type f | sort | tr '\n' ' ')
[ "$listed" = "./$folder/LICENSE.txt ./$folder/README.txt ./$folder/flimbrel.exe " ] ||
  fail "the zip holds $listed"
unzipped=$work/unzipped/$folder
cmp -s "$build/win/flimbrel.exe" "$unzipped/flimbrel.exe" && fail "the zip's program still carries its debug information"
for text in LICENSE.txt README.txt; do
  [ "$(grep -c $'\r$' "$unzipped/$text")" -eq "$(wc -l <"$unzipped/$text")" ] || fail "$text has lines without CRLF"
done
grep -q '^MIT License' "$unzipped/LICENSE.txt" || fail "LICENSE.txt is not the licence"
grep -q "^Flimbrel ${folder#flimbrel-} for Windows" "$unzipped/README.txt" || fail "README.txt names no version"
resources=$(wrestool -l "$unzipped/flimbrel.exe")
grep -q 'type=group_icon' <<<"$resources" || fail "the exe carries no icon"
grep -q 'type=version' <<<"$resources" || fail "the exe carries no version information"
echo "zip: $folder/ with flimbrel.exe (its icon and version information), LICENSE.txt and README.txt in CRLF"

# --- The first steps ------------------------------------------------------------------------
# The dialog first opens in the process's current directory: the program starts from the
# demo folder, as a person would start it from there.
cd "$build/demo"
wine "$unzipped/flimbrel.exe" &
pid=$!
main=$(wait_for_window '^Flimbrel$') || fail "no window titled Flimbrel"
look_for start 'control Button "Play"' || fail "the window shows no Play button"
# The frame's place (at (296, 0) of the client area, scaled by the screen's DPI); the demo
# frames are 320 x 240.
read -r frame_x frame_y _ <<<"$(place_of start FlimbrelFrame "")"
[ -n "$frame_y" ] || fail "no frame area on the screen ($shots/start.txt)"
frame_area="320x240+$frame_x+$frame_y"
snap() { import -window root -crop "$frame_area" +repage "$shots/$1.png"; }
same() { [ "$(compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true)" = 0 ]; }
snap before
read -r list_x list_y list_w list_h <<<"$(place_of start ListBox "")"
import -window root -crop "${list_w}x${list_h}+$list_x+$list_y" +repage "$shots/list-empty.png"

xdotool windowfocus --sync "$main" key ctrl+z
look_for dialog 'control Static "\(None\)"' || fail "Ctrl+Z did not open the dialog with its preview pane"
# Click the first frame: its size comes up above the pane. Then Shift+End selects through the last.
click_in dialog SysListView32 "" 40 10
look_for good-preview 'control Static " \(320x240\)"' || fail "the pane did not show the first frame's size"
grep -q 'control Button "Preview" enabled' "$shots/good-preview.txt" || fail "Preview is not enabled for a good frame"
xdotool key shift+End
look_for selected 'control Edit ".*frame24\.bmp' || fail "Shift+End did not select through the last frame"
xdotool key Return
wait_until_closed '^Open$' || fail "Open did not close the dialog"
# Both lists, the paths beneath and the names on top, hold the 24 frames. The name list draws
# its rows from the program's own data (no text kept in the control for another process to
# read), so the names themselves are seen as pixels: the list's area has changed.
look_for loaded '^    rows 24$' || fail "the frames did not come into the list"
[ "$(grep -c '^    rows 24$' "$shots/loaded.txt")" -eq 2 ] || fail "the two lists do not both hold 24 rows"
read -r list_x list_y list_w list_h <<<"$(place_of loaded ListBox "")"
import -window root -crop "${list_w}x${list_h}+$list_x+$list_y" +repage "$shots/list-loaded.png"
[ "$(compare -metric AE "$shots/list-loaded.png" "$shots/list-empty.png" null: 2>&1 || true)" = 0 ] &&
  fail "the list shows no names"

look_for playing-window 'control Button "Loop"' || fail "no Loop box"
click_in playing-window Button Loop 8
xdotool windowfocus --sync "$main" key ctrl+a
look_for played 'control Button "Delete Selected" disabled' || fail "Play did not start (Delete Selected still enabled)"
# At the default speed a frame is due every 12 ms: shots a little apart show other frames.
for i in 1 2 3 4 5; do snap "playing$i"; sleep 0.15; done
for i in 1 2 3 4 5; do same before "playing$i" && fail "no frame on screen while playing (shot $i)"; done
changes=0
for i in 2 3 4 5; do same "playing$((i - 1))" "playing$i" || changes=$((changes + 1)); done
[ $changes -ge 2 ] || fail "the frames did not change while looping"
echo "first steps: 24 rows in the list, $changes changes in 5 shots while looping"
xdotool windowfocus --sync "$main" key ctrl+s
look_for stopped 'control Button "Delete Selected" enabled' || fail "Stop did not stop (Delete Selected still disabled)"
snap stopped1
snap stopped2
same stopped1 stopped2 || fail "the picture still changes after Stop"
same before stopped1 && fail "Stop cleared the picture; the frame should stay"

# --- A broken frame: the preview pane's texts, then its report -------------------------------
printf 'This is not a bitmap.\n' >"$work/frames/broken.bmp"
cp "$build/demo/frame01.bmp" "$work/frames/good.bmp"
xdotool windowfocus --sync "$main" key ctrl+z
look_for dialog2 'control Edit "frame01.bmp"' || fail "the dialog did not come up again on the first frame chosen"
# It opens on the first frame chosen last time, its name in the name box: the folder typed over
# it and entered goes there.
click_in dialog2 Edit frame01.bmp
xdotool key ctrl+a
xdotool type --delay 10 "$(unix_to_wine "$work/frames")"
xdotool key Return
look_for bad-folder 'control ComboBox "frames"' || fail "the dialog did not go to the folder typed"
click_in bad-folder SysListView32 "" 40 10
look_for bad-preview 'control Static "Picture:"' || fail "no Picture: label for the broken file"
grep -q 'control Static "(None)"' "$shots/bad-preview.txt" || fail "the pane does not read (None) for the broken file"
grep -q 'control Button "Preview" disabled' "$shots/bad-preview.txt" || fail "Preview is enabled for a broken file"
xdotool key Down
look_for good-preview2 'control Static " \(320x240\)"' || fail "the pane did not show good.bmp's size"
xdotool key Up
look_for bad-preview2 'control Static "Picture:"' || fail "the pane did not go back to Picture: on broken.bmp"
grep -q 'control Static "(None)"' "$shots/bad-preview2.txt" || fail "the pane does not read (None) again for broken.bmp"
xdotool key Return
wait_until_closed '^Open$' || fail "Open did not close the dialog for broken.bmp"
look_for broken-loaded '^    rows 1$' || fail "broken.bmp did not come into the list"
# broken.bmp alone: Play shows it at the first due tick, and its report comes up.
xdotool windowfocus --sync "$main" key ctrl+a
look_for report 'control Static "Bitmap image is not valid\."' ||
  fail "no report reading \"Bitmap image is not valid.\" ($shots/report.txt)"
echo "broken frame: the pane read Picture: and (None), the report read \"Bitmap image is not valid.\""
# Closed with its OK button (Return); playback stopped; any report that came meanwhile closed.
xdotool key Return
xdotool windowfocus --sync "$main" key ctrl+s
for _ in $(seq 20); do
  look report-check
  grep -q 'Bitmap image is not valid' "$shots/report-check.txt" || break
  xdotool key Return
  sleep 0.3
done
grep -q 'Bitmap image is not valid' "$shots/report-check.txt" && fail "the report does not close"

# --- About ------------------------------------------------------------------------------------
# F10 opens the menu bar on File; Right twice reaches About, a top-level item; Return runs it.
xdotool windowfocus --sync "$main" key F10 Right Right Return
look_for about 'control Static "Flimbrel, by the Flimbrel developers, 2026"' || fail "no About box with the credit"
grep -B3 'control Static "Flimbrel, by the Flimbrel developers, 2026"' "$shots/about.txt" | grep -q '^window "Flimbrel"' ||
  fail "the About box is not captioned Flimbrel"
xdotool key Escape
for _ in $(seq 100); do
  look about-closed
  grep -q 'Flimbrel, by the Flimbrel developers' "$shots/about-closed.txt" || break
  sleep 0.3
done
grep -q 'Flimbrel, by the Flimbrel developers' "$shots/about-closed.txt" && fail "Esc did not close the About box"
echo "About: the credit in a box captioned Flimbrel, closed by Esc"

escape_until_ended "$pid" "$main" || fail "Esc did not end the program with status 0"
pid=
echo "program_smoke_test: passed"
