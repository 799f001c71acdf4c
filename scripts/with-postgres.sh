#!/bin/sh
# Runs a command beside a throw-away PostgreSQL server: a new cluster in a temporary folder,
# listening on 127.0.0.1 at a free port, with one database and one user with a password. The
# command sees STRELLIS_TEST_PG_PORT, _USER, _PASSWORD and _DB; the server and its folder are
# removed when the command ends, whatever its outcome. Its exit status is the command's.
#   scripts/with-postgres.sh ctest --output-on-failure
set -eu

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
    echo "with-postgres: PostgreSQL is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi

workdir=$(mktemp -d /tmp/strellis-pg.XXXXXX)
# The server refuses to run as root: run it as the postgres user then.
as_server=""
if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$workdir"
    as_server="runuser -u postgres --"
fi

cleanup() {
    $as_server "$bindir/pg_ctl" -D "$workdir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$workdir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A free port: ask the kernel for one.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')
password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
user=strellis_test
db=strellis_test

printf '%s\n' "$password" >"$workdir/pwfile"
[ -n "$as_server" ] && chown postgres "$workdir/pwfile"
$as_server "$bindir/initdb" -D "$workdir/data" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$workdir/initdb.log" 2>&1 || {
    cat "$workdir/initdb.log" >&2
    exit 1
}
$as_server "$bindir/pg_ctl" -D "$workdir/data" -l "$workdir/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $workdir -c fsync=off -c full_page_writes=off" \
    start >/dev/null || {
    cat "$workdir/server.log" >&2
    exit 1
}
$as_server "$bindir/psql" -h "$workdir" -p "$port" -U postgres -d postgres -q -v ON_ERROR_STOP=1 \
    -c "CREATE USER $user PASSWORD '$password'" -c "CREATE DATABASE $db OWNER $user" >/dev/null

STRELLIS_TEST_PG_PORT=$port
STRELLIS_TEST_PG_USER=$user
STRELLIS_TEST_PG_PASSWORD=$password
STRELLIS_TEST_PG_DB=$db
export STRELLIS_TEST_PG_PORT STRELLIS_TEST_PG_USER STRELLIS_TEST_PG_PASSWORD STRELLIS_TEST_PG_DB

status=0
"$@" || status=$?
exit $status
