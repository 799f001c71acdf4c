#!/bin/sh
# Runs a command beside a throw-away CUPS scheduler: its own configuration, spool and socket
# in a temporary folder, with one queue, "strellis-test-pdf", that writes every job into a
# file there. The command sees CUPS_SERVER and STRELLIS_TEST_CUPS_SERVER (the scheduler's
# socket) and STRELLIS_TEST_CUPS_OUT (the file the queue writes); the scheduler and its folder
# are removed when the command ends.
# Its exit status is the command's.
#   scripts/with-cups.sh ctest --output-on-failure
set -eu

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi
if [ ! -x /usr/sbin/cupsd ] || ! command -v lpadmin >/dev/null 2>&1; then
    echo "with-cups: the CUPS scheduler is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

workdir=$(mktemp -d /tmp/strellis-cups.XXXXXX)
chmod 755 "$workdir"
mkdir -p "$workdir/conf/ppd" "$workdir/spool/tmp" "$workdir/cache" "$workdir/state/certs" "$workdir/log" "$workdir/out"
socket="$workdir/cups.sock"
pid=""

cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cat >"$workdir/conf/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
owner=$(id -un)
group=$(id -gn)
if [ "$(id -u)" -eq 0 ]; then
    # Filters and backends run as lp when the scheduler runs as root.
    owner=lp
    group=lp
    chown -R lp:lp "$workdir/spool" "$workdir/out"
fi
cat >"$workdir/conf/cups-files.conf" <<CONF
ServerRoot $workdir/conf
RequestRoot $workdir/spool
TempDir $workdir/spool/tmp
CacheDir $workdir/cache
StateDir $workdir/state
AccessLog $workdir/log/access_log
ErrorLog $workdir/log/error_log
PageLog $workdir/log/page_log
User $owner
Group $group
SystemGroup root
FileDevice Yes
CONF

/usr/sbin/cupsd -f -c "$workdir/conf/cupsd.conf" -s "$workdir/conf/cups-files.conf" &
pid=$!
i=0
while [ ! -S "$socket" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
        # The command still runs: the tests of the print system say they were skipped.
        echo "with-cups: the scheduler did not start; running without it" >&2
        cat "$workdir/log/error_log" >&2 2>/dev/null || true
        pid=""
        status=0
        "$@" || status=$?
        exit $status
    fi
    sleep 0.1
done

CUPS_SERVER=$socket
STRELLIS_TEST_CUPS_SERVER=$socket
STRELLIS_TEST_CUPS_OUT="$workdir/out/job.pdf"
export CUPS_SERVER STRELLIS_TEST_CUPS_SERVER STRELLIS_TEST_CUPS_OUT
# A queue without a driver (CUPS warns that such queues are deprecated).
lpadmin -p strellis-test-pdf -E -v "file://$STRELLIS_TEST_CUPS_OUT" 2>/dev/null

status=0
"$@" || status=$?
exit $status
