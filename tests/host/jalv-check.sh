#!/usr/bin/env bash
# Loads the LV2 in jalv, a real LV2 host, on JACK's dummy driver, routes the
# system capture through it to the playback and checks it keeps running.
set -u
folder=$(cd "$1" && pwd -P)
uri=$2

for tool in jackd jalv jack_lsp jack_connect; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

work=$(mktemp -d)
export JACK_DEFAULT_SERVER="sobrel-check-$$"
export JACK_NO_AUDIO_RESERVATION=1
export LV2_PATH="$folder"
cleanup() {
    exec 3>&- 2>/dev/null
    [ -n "${jalv_pid:-}" ] && kill "$jalv_pid" 2>/dev/null
    [ -n "${jack_pid:-}" ] && kill "$jack_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A JACK server killed hard leaves its shared-memory registry behind, and
# later servers then refuse to start. With no server running it is stale.
if ! pgrep -x jackd >/dev/null && ! pgrep -x jackdbus >/dev/null; then
    rm -f /dev/shm/jack-shm-registry /dev/shm/jack_sem.* /dev/shm/jack_db-* /dev/shm/jack-[0-9]* 2>/dev/null
fi

jackd --no-realtime -d dummy -r 48000 -p 512 >"$work/jack.log" 2>&1 &
jack_pid=$!
for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done
jack_lsp >/dev/null 2>&1 || { echo "FAIL: jackd did not start"; cat "$work/jack.log"; exit 1; }

# jalv reads commands on stdin: hold a pipe open so it keeps running. Opened
# read-write so the open never blocks, even if jalv is already gone. No
# display: the check is about the audio side.
mkfifo "$work/stdin"
exec 3<>"$work/stdin"
env -u DISPLAY -u WAYLAND_DISPLAY jalv -n sobrel "$uri" <&3 >"$work/jalv.log" 2>&1 &
jalv_pid=$!

ports=""
for _ in $(seq 100); do
    ports=$(jack_lsp 2>/dev/null | grep '^sobrel:' || true)
    [ "$(echo "$ports" | grep -c .)" -ge 4 ] && break
    sleep 0.1
done
echo "$ports"
ins=$(echo "$ports" | grep -i 'in' | head -2)
outs=$(echo "$ports" | grep -i 'out' | head -2)
[ -n "$ins" ] && [ -n "$outs" ] || { echo "FAIL: plug-in ports did not appear"; cat "$work/jalv.log"; exit 1; }

i=1
while read -r port; do jack_connect "system:capture_$i" "$port" && i=$((i + 1)); done <<<"$ins"
i=1
while read -r port; do jack_connect "$port" "system:playback_$i" && i=$((i + 1)); done <<<"$outs"
sleep 3

if ! kill -0 "$jalv_pid" 2>/dev/null; then
    echo "FAIL: jalv exited"; cat "$work/jalv.log"; exit 1
fi

# LV2_PATH keeps jalv's search to the build; its memory map shows which
# plug-in code it really runs.
plugin_code=$(sed -E 's/^([^ ]+ +){5}//' "/proc/$jalv_pid/maps" | grep '\.so$' | grep -F "$folder/" | sort -u || true)
echo "jalv runs $uri from: ${plugin_code:-nothing in $folder}"
[ "$(echo "$plugin_code" | grep -c .)" -eq 1 ] || { echo "FAIL: jalv does not run the build's plug-in"; exit 1; }
connections=$(jack_lsp -c 2>/dev/null | grep -A1 '^sobrel:' | grep -c 'system:')
echo "connections through the plug-in: $connections"
grep -i -E "error|fail" "$work/jalv.log" && { echo "FAIL: jalv reported an error"; exit 1; }
[ "$connections" -ge 2 ] || { echo "FAIL: not connected"; exit 1; }
echo "1 passed, 0 failed"
