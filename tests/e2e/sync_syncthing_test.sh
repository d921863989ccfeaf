#!/usr/bin/env bash
# One collection on two machines under a real Syncthing: two instances on
# 127.0.0.1 only (static addresses, no discovery, relays or NAT, each with an
# API key and its home in the work folder) keep drive A: of two machines in
# sync. Thirteen times in a row both machines change the collection while
# they cannot see each other (the folder paused on both), more conflicts than
# Syncthing keeps copies of (10), with the tools and with the screens in tmux;
# every save merges the conflict copies it finds. Then the screens stay open
# on one machine while the other's movie arrives. At the end every movie added,
# changed or removed on either machine is so in the collection on both, no
# conflict copy is left, and a loan made on one machine is not overdue on the
# other. Each daemon stops with the script however it ends, and by itself
# after three minutes at the latest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/sync_machines_lib.sh"
e2e_begin sync-syncthing "$1"
export LC_ALL=C.UTF-8 STNOUPGRADE=1 STNODEFAULTFOLDER=1
command -v syncthing >/dev/null || fail "syncthing is not installed (scripts/install-deps.sh --tests)"

daemons=()
stop_daemons() {
  local pid
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${daemons[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap 'stop_daemons; e2e_cleanup' EXIT

read -r port_a gui_a port_b gui_b < <(python3 -c '
import socket
sockets = [socket.socket() for _ in range(4)]
for s in sockets: s.bind(("127.0.0.1", 0))
print(*[s.getsockname()[1] for s in sockets])')
declare -A gui=([a]=$gui_a [b]=$gui_b) listen=([a]=$port_a [b]=$port_b) id=() key=()
for m in a b; do
  mkdir -p "$work/$m/home" "$(machine_drive $m)/.stfolder"
  syncthing generate --home="$work/$m/st" --no-default-folder >/dev/null 2>&1 ||
    fail "syncthing generate ($m)"
  id[$m]=$(syncthing serve --home="$work/$m/st" --device-id)
  key[$m]=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
done
printf ' 60 \r\n' >"$(machine_drive a)/MTOT.MAX"
printf ' 60 \r\n' >"$(machine_drive b)/MTOT.MAX"

# config MACHINE: its whole configuration, both devices at static addresses.
config() {
  local m=$1 other
  cat <<XML
<configuration version="35">
  <folder id="movies" label="movies" path="$(machine_drive "$m")" type="sendreceive"
      rescanIntervalS="3600" fsWatcherEnabled="false" ignorePerms="false">
    <device id="${id[a]}"></device>
    <device id="${id[b]}"></device>
    <minDiskFree unit="%">0</minDiskFree>
    <maxConflicts>10</maxConflicts>
  </folder>
XML
  for other in a b; do
    printf '  <device id="%s" name="%s" compression="metadata">\n' "${id[$other]}" "$other"
    printf '    <address>tcp://127.0.0.1:%s</address>\n  </device>\n' "${listen[$other]}"
  done
  cat <<XML
  <gui enabled="true" tls="false">
    <address>127.0.0.1:${gui[$m]}</address>
    <apikey>${key[$m]}</apikey>
  </gui>
  <options>
    <listenAddress>tcp://127.0.0.1:${listen[$m]}</listenAddress>
    <globalAnnounceEnabled>false</globalAnnounceEnabled>
    <localAnnounceEnabled>false</localAnnounceEnabled>
    <relaysEnabled>false</relaysEnabled>
    <natEnabled>false</natEnabled>
    <urAccepted>-1</urAccepted>
    <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
    <startBrowser>false</startBrowser>
    <crashReportingEnabled>false</crashReportingEnabled>
    <reconnectionIntervalS>1</reconnectionIntervalS>
    <minHomeDiskFree unit="%">0</minHomeDiskFree>
  </options>
</configuration>
XML
}

# api MACHINE METHOD PATH [BODY]: one call of the machine's REST API.
api() {
  curl -fsS --max-time 5 -X "$2" -H "X-API-Key: ${key[$1]}" ${4:+-d "$4"} \
    "http://127.0.0.1:${gui[$1]}$3"
}

for m in a b; do
  config $m >"$work/$m/st/config.xml"
  HOME="$work/$m/home" timeout 170 syncthing serve --home="$work/$m/st" --no-browser \
    --no-restart --logfile="$work/$m/syncthing.log" >/dev/null 2>&1 &
  daemons+=($!)
done
connected() {
  [[ $(api "$1" GET /rest/system/connections 2>/dev/null | jq -r ".connections[\"${id[$2]}\"].connected") == true ]]
}
# On a busy machine a daemon may take well over the usual wait to start
# listening: the two get a minute and a half to find each other, and a
# failure shows the end of both logs.
connect_deadline=$((SECONDS + 90))
until connected a b && connected b a; do
  ((SECONDS < connect_deadline)) ||
    fail "the instances did not connect; a: $(tail -n 4 "$work/a/syncthing.log" 2>/dev/null |
      tr '\n' ' ') b: $(tail -n 4 "$work/b/syncthing.log" 2>/dev/null | tr '\n' ' ')"
  sleep 0.1
done

# in_step: both folders idle, each complete on the other, and the drives
# hold the same files with the same content.
in_step() {
  local m other
  for m in a b; do
    other=$([[ $m == a ]] && echo b || echo a)
    [[ $(api $m GET /rest/db/status?folder=movies | jq -r .state) == idle ]] || return 1
    [[ $(api $m GET "/rest/db/completion?folder=movies&device=${id[$other]}" |
      jq -r .completion) == 100 ]] || return 1
  done
  diff -r -x .stfolder -x '.syncthing*' -x '.*.tmp' "$(machine_drive a)" "$(machine_drive b)" >/dev/null
}
settled() {
  for m in a b; do api $m POST /rest/db/scan?folder=movies >/dev/null; done
  in_step && sleep 0.3 && in_step
}
offline() {
  for m in a b; do api $m PATCH /rest/config/folders/movies '{"paused":true}' >/dev/null; done
}
online() {
  for m in a b; do api $m PATCH /rest/config/folders/movies '{"paused":false}' >/dev/null; done
  wait_until "the machines did not come in step ($1): a: $(conflict_copies a | tr '\n' ' ') b: $(conflict_copies b | tr '\n' ' ')" settled
}

: >"$work/told"
add a 100 "Both-start"
online "the start"

expected=("Both-start")
for round in $(seq 1 13); do
  offline
  edit_both "$round"
  online "round $round"
done

# One more save on each machine merges the copies left from the last round.
add a 301 "A-last"
online "a's last save"
add b 302 "B-last"
online "b's last save"
expected+=("A-last" "B-last")

# The screens open on a while b's movie arrives: a's next command and save
# work on the collection with it.
open_screens a
add b 303 "B-while-A-open"
online "b's save while a's screens are open"
add_in_screens 304 "A-open"
close_screens a
online "a's save in the open screens"
expected+=("B-while-A-open" "A-open")
both_machines_hold_every_change syncthing
