#!/usr/bin/env bash
# The tests as they would run on another day:
#
#   scripts/as-of.sh 2027-01-20                          every test program
#   scripts/as-of.sh 2027-01-20 -R tst_contareidentitati   arguments after the day go to ctest
#
# The build is the checkout's own (made first, on the real clock). Then the
# set-up and the tests run under libfaketime with the clock moved by whole
# days to DAY (the time of day stays the real one): a cluster of its own
# (YRK_CLUSTER=as-of, beside the usual one; stopped again at the end) whose
# server reads DAY as today, so the demo templates are built as of DAY
# (the demo dates its rows from current_date), and the test programs, whose
# clock is the program's, read DAY too. The usual cluster and its templates
# are not touched. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

usage() {
  sed -n '2,5s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2
  exit 2
}

if [[ -z ${YRK_AS_OF_DAY:-} ]]; then
  (($# >= 1)) || usage
  day=$1
  shift
  if ! [[ $day =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] || ! date -ud "$day" +%F >/dev/null 2>&1; then
    echo "error: the day must be a date written YYYY-MM-DD, not '$day'" >&2
    exit 2
  fi
  [[ $(date -ud "$day" +%F) == "$day" ]] || { echo "error: $day is not a day of the calendar" >&2; exit 2; }

  # shellcheck source=scripts/lib.sh
  source scripts/lib.sh
  yrk_ensure_packages
  yrk_lock
  yrk_build_tests "$@"
  yrk_unlock

  faketime_lib=
  for f in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [[ -f $f ]] && { faketime_lib=$f; break; }
  done
  [[ -n $faketime_lib ]] || yrk_die "libfaketime.so.1 not found (is the faketime package installed?)"

  # The waits that must bypass libfaketime (scripts/faketime-waits.c), built
  # into the as-of cluster's folder: its server's user reads it from there.
  # YRK_AS_OF_CLUSTER names another, for two days run side by side.
  YRK_CLUSTER=${YRK_AS_OF_CLUSTER:-as-of}
  # shellcheck source=scripts/lib.sh
  source scripts/lib.sh
  yrk_pg_paths
  if [[ -n $PG_OWNER ]]; then
    install -d -m 0700 -o "$PG_OWNER" -g "$(id -gn "$PG_OWNER")" "$PG_BASE"
  else
    install -d -m 0700 "$PG_BASE"
  fi
  waits=$PG_BASE/faketime-waits.so
  if [[ ! -f $waits || scripts/faketime-waits.c -nt $waits ]]; then
    cc -O2 -shared -fPIC -o "$waits.new" scripts/faketime-waits.c
    chmod 0755 "$waits.new"
    mv "$waits.new" "$waits"
  fi

  # Whole days from today (UTC dates, so a change of summer time moves nothing).
  days=$((($(date -ud "$day" +%s) - $(date -ud "$(date +%F)" +%s)) / 86400))
  yrk_step "Tests as of $day: the clock moved by $days days"
  export YRK_AS_OF_DAY=$day YRK_CLUSTER
  unset YRK_PGPORT # it names the usual cluster's port
  # Files keep their real times (NO_FAKE_STAT): the build and the stamps
  # are not fooled.
  exec env LD_PRELOAD="$waits $faketime_lib" FAKETIME="$(printf '%+dd' "$days")" NO_FAKE_STAT=1 \
    bash "${BASH_SOURCE[0]}" "$@"
fi

# Under libfaketime from here on.
[[ $(date +%F) == "$YRK_AS_OF_DAY" ]] \
  || { echo "error: the clock reads $(date +%F), not $YRK_AS_OF_DAY: libfaketime is not in effect" >&2; exit 1; }
# shellcheck source=scripts/lib.sh
source scripts/lib.sh

# The server this run started is stopped at the end, whatever happens (one
# found running belongs to another run of the same cluster, still going);
# under CI, a cluster created outside the checkout is removed.
# shellcheck disable=SC2317 # called by the trap
cleanup() {
  [[ -n $PG_STARTED ]] || return 0
  yrk_pg_stop >/dev/null || true
  if [[ ( ${CI:-} == true || ${CI:-} == 1 ) && -n $PG_CREATED && $PG_BASE == /tmp/* ]]; then
    rm -rf "$PG_BASE"
  fi
}

yrk_lock
trap cleanup EXIT
yrk_pg_start
# The server must read the day as well: one started without the moved clock
# (by scripts/pg.sh, or with a preload that did not reach it) would date the
# demo from the real day, and the run would test nothing new.
server_day=$(yrk_psql_admin -At <<<'SELECT current_date;') \
  || yrk_die "the as-of server ($PG_DATA) does not answer 'select current_date'"
if [[ $server_day != "$YRK_AS_OF_DAY" ]]; then
  if [[ -n $PG_STARTED ]]; then
    yrk_die "the as-of server ($PG_DATA) reads $server_day as today, not $YRK_AS_OF_DAY: libfaketime did not reach it"
  fi
  yrk_die "the as-of server already running on port $PG_PORT reads $server_day as today, not $YRK_AS_OF_DAY;" \
    "stop it (YRK_CLUSTER=$YRK_CLUSTER scripts/pg.sh stop) and run again"
fi
# The tests read the reference databases and the templates; the company
# databases the program opens are not needed.
yrk_db_setup_reference
yrk_db_point_at_cluster yrk_mgm mgm
yrk_step "Checking the test templates as of $YRK_AS_OF_DAY"
yrk_db_template
yrk_drop_stale_test_dbs
yrk_unlock

yrk_test_env
yrk_step "Running the tests as of $YRK_AS_OF_DAY"
ctest --test-dir "$YRK_BUILD_DIR" --output-on-failure -j"$(yrk_jobs)" "$@"
