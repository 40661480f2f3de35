#!/usr/bin/env bash
# What Orca says: the real program used by keyboard alone on a desktop of
# its own (Xvfb, a session bus with the accessibility bus, openbox), with
# the Orca screen reader speaking through speech-dispatcher into a text
# file instead of a voice. Each step waits (bounded) for what Orca must say
# after it; at the end the whole transcript is printed, the steps marked.
#   scripts/orca-smoke.sh <build folder>
# KEEP=1 keeps the scratch folder (the transcript, Orca's debug log).
set -uo pipefail
build=${1:?usage: orca-smoke.sh <build folder>}
program=$(realpath "$build/bin/virmeta")

for tool in Xvfb dbus-daemon openbox orca speech-dispatcher xdotool xprop truncate; do
  if ! command -v "$tool" >/dev/null; then
    echo "orca smoke: SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 0
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/virmeta-orca-XXXXXX")
spoken=$scratch/spoken.txt
pids=()
finish() {
  for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
    kill "${pids[$i]}" 2>/dev/null
    wait "${pids[$i]}" 2>/dev/null
  done
  if [[ ${KEEP:-0} == 1 ]]; then
    echo "orca smoke: kept $scratch"
  else
    rm -rf "$scratch"
  fi
}
trap finish EXIT
fail() {
  echo "orca smoke: FAILED: $*"
  echo "--- what Orca said:"
  cat "$spoken" 2>/dev/null
  exit 1
}

mkdir -p "$scratch"/{home,runtime,speech/modules}
chmod 700 "$scratch/runtime"
: >"$spoken"

# speech-dispatcher with one output module of ours: each text Orca speaks
# becomes a line of the transcript, in UTF-8 whatever the language. The
# module plays no sound, but speech-dispatcher opens an audio output for it
# all the same: libao's, which needs no sound server.
cat >"$scratch/speech/speechd.conf" <<EOF
AddModule "transcript" "sd_generic" "transcript.conf"
DefaultModule transcript
AudioOutputMethod "libao"
EOF
cat >"$scratch/speech/modules/transcript.conf" <<EOF
GenericExecuteSynth "echo \'\$DATA\' >> $spoken"
GenericCmdDependency "echo"
GenericLanguage "c" "c" "utf-8"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "ru" "ru" "utf-8"
AddVoice "en" "MALE1" "en"
EOF

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.1; done
[[ -s $scratch/display ]] || fail "Xvfb did not start"
export DISPLAY=:$(head -1 "$scratch/display")
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CACHE_HOME=$scratch/cache
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data LANG=C.UTF-8 LC_ALL=C.UTF-8
unset DBUS_SESSION_BUS_ADDRESS

dbus-daemon --session --nofork --nopidfile --print-address=1 --address="unix:path=$scratch/runtime/bus" \
  >"$scratch/bus" 2>"$scratch/dbus.log" &
pids+=($!)
for _ in $(seq 100); do [[ -s $scratch/bus ]] && break; sleep 0.1; done
[[ -s $scratch/bus ]] || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$scratch/bus")

openbox --sm-disable >"$scratch/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || fail "openbox did not start"

speech-dispatcher -s -t 0 -C "$scratch/speech" -c unix_socket -S "$scratch/runtime/speechd.sock" \
  >"$scratch/speechd.log" 2>&1 &
pids+=($!)
export SPEECHD_ADDRESS=unix_socket:$scratch/runtime/speechd.sock
for _ in $(seq 100); do [[ -S $scratch/runtime/speechd.sock ]] && break; sleep 0.1; done
[[ -S $scratch/runtime/speechd.sock ]] || fail "speech-dispatcher did not start"

# Marks the transcript before a step; each expect waits for what Orca says
# next, after what the one before it found.
mark=1
step() {
  echo "=== $*" >>"$spoken"
  mark=$(($(wc -l <"$spoken") + 1))
}
expect() {
  local found
  for _ in $(seq 200); do
    found=$(tail -n +"$mark" "$spoken" | grep -n -a -E -m1 -- "$1" | cut -d: -f1)
    if [[ -n $found ]]; then
      mark=$((mark + found))
      return 0
    fi
    sleep 0.1
  done
  fail "Orca did not say /$1/ (after line $((mark - 1)))"
}
keys() { xdotool key --delay 120 "$@"; }
type_text() { xdotool type --delay 60 "$1"; }

step "Orca starts"
orca --debug-file="$scratch/orca-debug.txt" >"$scratch/orca.log" 2>&1 &
pids+=($!)
expect "Screen reader on"

step "the program starts"
(cd "$HOME" && exec "$program") >"$scratch/virmeta.log" 2>&1 &
pids+=($!)
expect "X text"

# Focus in X; Tab goes X, Y, Таблица №2, the hand-over button, R, X.
add_row() {
  step "add $1 $2 $3: typed into X, Y and R, Enter in R"
  keys ctrl+a; type_text "$1"; keys Tab ctrl+a; type_text "$2"; keys Tab Tab Tab ctrl+a; type_text "$3"
  keys Return
  expect "Таблица N.*1, строка $4: $1 - $2 - $3"
  keys Tab
  expect "X text"
}
add_row 1 2 3 1
add_row 4 5 6 2
add_row 7 8 9 3

step "hand-over: Shift+Tab twice to the button, Enter"
keys shift+Tab shift+Tab
expect "Оставить вектор в покое push button"
keys Return
expect "Таблица N.*2, добавлено строк: 3"

step "save with the table empty: Файл, Сохранить (nothing happens)"
keys alt; expect "Файл"
keys Down; expect "Загрузить"
keys Down; expect "Сохранить"
keys Return
expect "Оставить вектор в покое push button"

step "add 1 1 1 and save it as saved.txt through the menu"
keys Tab Tab
expect "X text"
keys ctrl+a; type_text 1; keys Tab ctrl+a; type_text 1; keys Tab Tab Tab ctrl+a; type_text 1; keys Return
expect "строка 1: 1 - 1 - 1"
keys Tab
expect "X text"
keys alt; expect "Файл"
keys Down Down; expect "Сохранить"
keys Return
expect "File name: text"
keys ctrl+a; type_text saved.txt; keys Return
expect "Вирмета frame"
[[ -f $HOME/saved.txt ]] || fail "saved.txt was not written"

step "an error: 12a in X, Enter; the box closed with Enter"
# Enter once Orca has echoed the keys: Orca 43 takes the box for the active
# window already when it meets the key late, and then leaves its text unsaid.
keys ctrl+a; type_text 12a
expect "^a ?$"
keys Return
expect "'12a' is not a valid integer value"
keys Return
expect "Вирмета frame"

step "a long load of 8 GiB of blanks, stopped with Escape"
truncate -s 8G "$HOME/long.txt"
keys alt; expect "Файл"
keys Down; expect "Загрузить"
keys Return
expect "File name: text"
keys ctrl+a; type_text long.txt; keys Return
expect "Загрузка"
expect "dialog long.txt"
expect "Отмена push button"
expect "[0-9]+ percent"
keys Escape
expect "Вирмета frame"

# Enter right after the name, while the list of matching names may still
# be up: the window must be the active one afterwards, or Orca follows
# nothing more.
step "load saved.txt through the menu"
keys alt; expect "Файл"
keys Down; expect "Загрузить"
keys Return
expect "File name: text"
keys ctrl+a; type_text saved.txt; keys Return
expect "Таблица N.*1, строк: 1"

step "after the load, Orca still follows: the menu, closed with Escape"
keys alt; expect "Файл"
keys Escape
expect "X text"

step "end"
echo "--- what Orca said:"
cat "$spoken"
echo "orca smoke: passed"
