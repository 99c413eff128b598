#!/bin/sh
# Runs the desktop host against the pomelo peer of tools/peers: starts the
# peer on free loopback ports in OUT/peer, writes the server list pointing at
# its gate into OUT/seed/ini/Ip.ini (the host copies the seed into its fresh
# writable folder, where the list wins over the package's), runs the host
# with the other arguments, and stops every process of the peer by its id.
#   tools/host/peer_run.sh HOST OUT [host arguments...]
# Exits with the host's status; 3 when the peer does not start.
# KELVO_PEER_HEARTBEAT (seconds, default 1): the peer's heartbeat, longer for
# runs whose slow frames let the game clock fall behind the wall clock (the
# client answers a heartbeat after the interval on the game clock).
set -eu
host=$1
out=$2
shift 2
node=$(command -v node) || { echo "peer_run: node is not installed" >&2; exit 3; }
heartbeat=${KELVO_PEER_HEARTBEAT:-1}
case $heartbeat in
'' | *[!0-9]* | 0*) echo "peer_run: KELVO_PEER_HEARTBEAT must be a whole number of seconds, not '$heartbeat'" >&2; exit 3 ;;
esac
root=$(cd "$(dirname "$0")/../.." && pwd)
peers=$root/tools/peers
sh "$peers/install.sh"
mkdir -p "$out"
out=$(cd "$out" && pwd)
run=$out/peer
master=

stop_peer() {
    pids=
    for file in "$run"/pids/*.pid; do
        [ -f "$file" ] || continue
        [ "$(basename "$file")" = master.pid ] && continue
        pid=$(cat "$file")
        case $pid in '' | *[!0-9]*) continue ;; esac
        pids="$pids $pid"
    done
    [ -n "$master" ] && pids="$pids $master"
    for pid in $pids; do kill -TERM "$pid" 2>/dev/null || true; done
    sleep 1
    for pid in $pids; do kill -KILL "$pid" 2>/dev/null || true; done
    [ -n "$master" ] && wait "$master" 2>/dev/null || true
    master=
}
trap stop_peer EXIT

# Eight ports that were free a moment ago, each its own; another program may
# take one meanwhile (the peer then logs EADDRINUSE and we try again).
free_ports() {
    python3 -c 'import socket
socks = [socket.socket() for _ in range(8)]
for s in socks: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in socks))'
}

started=
for attempt in 1 2 3 4; do
    read -r master_port gate connector r1 r2 r3 r4 r5 <<PORTS
$(free_ports)
PORTS
    rm -rf "$run"
    "$node" "$peers/start.js" "$run" \
        "{\"master\":$master_port,\"gate\":$gate,\"connector\":$connector,\"rpc\":[$r1,$r2,$r3,$r4,$r5],\"heartbeat\":$heartbeat}"
    (cd "$run" && NODE_PATH=$peers/node_modules KELVO_PEER_TIME_LIMIT=${KELVO_PEER_TIME_LIMIT:-300} \
        exec "$node" app.js >peer.log 2>&1) &
    master=$!
    for _ in $(seq 200); do
        if [ -f "$run/pids/listen-$gate" ] && [ -f "$run/pids/listen-$connector" ]; then
            started=1
            break
        fi
        grep -q EADDRINUSE "$run/peer.log" 2>/dev/null && break
        kill -0 "$master" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$started" ] && break
    echo "peer_run: attempt $attempt: the peer did not start" >&2
    stop_peer
done
if [ -z "$started" ]; then
    echo "peer_run: the peer did not start; see $run/peer.log" >&2
    exit 3
fi

mkdir -p "$out/seed/ini"
printf '; The server list of this run: the peer'"'"'s gate.\n[IpInfo]\n1=Local:127.0.0.1:%s\n' "$gate" \
    >"$out/seed/ini/Ip.ini"
status=0
"$host" --out "$out" --seed "$out/seed" "$@" || status=$?
exit $status
