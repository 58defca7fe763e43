#!/usr/bin/env bash
# Installs what is missing, builds the program, starts the local database
# server with the program's databases, and starts the program on them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
# shellcheck source=scripts/lib.sh
source scripts/lib.sh

REPORT_SERVICE_PORT=8081

# The report service, when it is part of the build, runs in the background
# for the program to call, reading the databases of this checkout's cluster on
# its port. A running one built from older sources, or started for another
# database port, is replaced.
start_report_service() {
  local bin=$YRK_BUILD_DIR/tools/report-service/yrk-report-service
  local pidfile=$YRK_LOCAL/report-service.pid pid='' dbport='' exe
  [[ -x $bin ]] || return 0
  [[ -r $pidfile ]] && read -r pid dbport <"$pidfile"
  if [[ $pid =~ ^[0-9]+$ ]] && exe=$(readlink "/proc/$pid/exe" 2>/dev/null); then
    if [[ $exe == "$bin" && $dbport == "$PG_PORT" ]]; then
      return 0
    elif [[ $exe == "$bin" || $exe == "$bin (deleted)" ]]; then
      kill "$pid" 2>/dev/null || true
      for _ in {1..50}; do [[ -d /proc/$pid ]] || break; sleep 0.1; done
    fi
  fi
  if (exec 3<>"/dev/tcp/127.0.0.1/$REPORT_SERVICE_PORT") 2>/dev/null; then
    yrk_note "Port $REPORT_SERVICE_PORT is in use; the report service was not started."
    return 0
  fi
  yrk_step "Starting the report service on port $REPORT_SERVICE_PORT (log: .local/report-service.log)"
  # The database password goes through the environment, which only this
  # user can read, never on the command line, which every user can list. The
  # service serves the demo's two companies and no other database.
  PGPASSWORD=$YRK_DB_PASSWORD setsid "$bin" --port "$REPORT_SERVICE_PORT" --db-host 127.0.0.1 \
    --db-port "$PG_PORT" --db-user "$YRK_DB_USER" --databases "$YRK_COMPANY_DB,$YRK_COMPANY2_DB" \
    >>"$YRK_LOCAL/report-service.log" 2>&1 </dev/null 8>&- &
  printf '%s %s\n' "$!" "$PG_PORT" >"$pidfile"
}

yrk_ensure_packages
yrk_lock
# The program and the report service only: the tests and benchmarks are
# ./test.sh's (most of a whole build's steps). The cluster and the databases
# are made meanwhile.
yrk_build_beside_databases yrk_build furnizor yrk-report-service
yrk_unlock
start_report_service

if ! yrk_has_display; then
  yrk_display_hint
  exit 1
fi

app=$YRK_BUILD_DIR/src/app/furnizor
[[ -x $app ]] || yrk_die "the build produced no $app"
yrk_step "Starting the program"
# Server, company database, issuing company, report-service password, port.
exec "$app" 127.0.0.1 "$YRK_COMPANY_DB" YRK kqz "$PG_PORT"
