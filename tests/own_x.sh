#!/bin/sh
# Runs a command on an X server of its own (Xvfb), stopped when the command ends.
#   tests/own_x.sh COMMAND [ARG...]
# The server picks a free display itself and names it on a descriptor (-displayfd). Choosing a
# number first and then starting a server on it, as xvfb-run -a does, lets two servers started at
# once pick the same number, and then their tests one server and its clipboard.
dir=$(mktemp -d "${TMPDIR:-/tmp}/loadedit-x.XXXXXX") || exit 1
server=
stop() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    rm -rf "$dir"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Only clients holding the cookie may connect. The server takes every entry of its file whatever
# display it names; the clients' entry names the display once it is known.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
XAUTHORITY=$dir/auth
export XAUTHORITY
: >"$XAUTHORITY"
xauth -q add :0 . "$cookie" || exit 1
mkfifo "$dir/display" || exit 1

display=
for attempt in 1 2 3; do
    # The server opens the FIFO's writing end as it starts, and closes it having written the
    # display, or by ending: the read waits for either, never for a fixed time.
    Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1280x1024x24 \
        3>"$dir/display" </dev/null >"$dir/server.log" 2>&1 &
    server=$!
    read -r display <"$dir/display"
    [ -n "$display" ] && break
    # It ended without a display: another server took the one it found as it started.
    wait "$server"
    server=
done
if [ -z "$display" ]; then
    echo "own_x.sh: Xvfb did not start:" >&2
    cat "$dir/server.log" >&2
    exit 1
fi
xauth -q add ":$display" . "$cookie" || exit 1
DISPLAY=:$display
export DISPLAY

"$@"
