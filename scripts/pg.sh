#!/usr/bin/env bash
# The private PostgreSQL cluster of this checkout.
#
#   scripts/pg.sh start          start it (creating it on first use)
#   scripts/pg.sh stop           stop it
#   scripts/pg.sh status         whether it runs, where, and on which port
#   scripts/pg.sh psql [ARGS]    psql as yrk over the socket (database yrk1 unless -d is given)
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage() {
  sed -n '2,8s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2
  exit 2
}

case ${1:-} in
  start)
    yrk_lock
    yrk_pg_start
    yrk_unlock
    echo "PostgreSQL runs on 127.0.0.1:$PG_PORT (socket $PG_SOCKET, data $PG_DATA)."
    ;;
  stop)
    yrk_pg_stop
    ;;
  status)
    yrk_pg_paths
    if [[ -n $(yrk_pg_pid) ]] && yrk_pg_running; then
      echo "PostgreSQL runs on 127.0.0.1:$PG_PORT (socket $PG_SOCKET, data $PG_DATA)."
    else
      echo "PostgreSQL is not running ($PG_DATA)."
      exit 3
    fi
    ;;
  psql)
    shift
    yrk_pg_paths
    yrk_pg_running || yrk_die "PostgreSQL is not running; start it with scripts/pg.sh start"
    exec "$PG_BIN/psql" -X -h "$PG_SOCKET" -p "$PG_PORT" -U "$YRK_DB_USER" -d "$YRK_COMPANY_DB" "$@"
    ;;
  *)
    usage
    ;;
esac
