#!/usr/bin/env bash
# own_x.sh, as the X tests use it: several started at the same moment each get a server of their
# own, which only they may use and which is gone when their command ends with its own status.
#   own_x_check.sh OWN_X
set -euo pipefail
own_x="$1"
scratch="$(mktemp -d)"
count=4
pids=()
# Whatever happened, every command is told to end (a FIFO opened for reading and writing at once
# never blocks) and waited for, so that no server outlives the check.
finish() {
    local i
    for i in "${!pids[@]}"; do
        [ -p "$scratch/end$i" ] && exec 4<>"$scratch/end$i" && exec 4>&-
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Each command names its display on `ready` and then holds its server until told to end, so that
# all of them run at once when their displays are compared.
mkfifo "$scratch/ready"
exec 3<>"$scratch/ready"
for i in $(seq "$count"); do
    mkfifo "$scratch/end$i"
    "$own_x" sh -c 'xdpyinfo >/dev/null || exit 1
        XAUTHORITY=/dev/null xdpyinfo >/dev/null 2>&1 && exit 2
        echo "$DISPLAY" >&3
        read -r _ <"$1"
        exit 7' own_x "$scratch/end$i" 3>&3 &
    pids[i]=$!
done
displays=()
for i in $(seq "$count"); do
    read -r -t 60 display <&3 || fail "a command did not start on its server"
    displays+=("$display")
done
for i in $(seq "$count"); do
    echo >"$scratch/end$i"
    status=0
    wait "${pids[i]}" || status=$?
    unset 'pids[i]'
    case $status in
    7) ;;
    1) fail "a command could not use its server" ;;
    2) fail "a client without the cookie was let in" ;;
    *) fail "own_x.sh ended with $status instead of its command's 7" ;;
    esac
done

[ "$(printf '%s\n' "${displays[@]}" | sort -u | wc -l)" = "$count" ] ||
    fail "commands started at once shared a server: ${displays[*]}"
for display in "${displays[@]}"; do
    ! xdpyinfo -display "$display" >/dev/null 2>&1 || fail "the server on $display was left running"
done
echo "own_x.sh gave ${displays[*]}"
