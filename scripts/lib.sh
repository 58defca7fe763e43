# shellcheck shell=bash disable=SC2034 # variables set here are read by the scripts that source it
# Shared by run.sh, test.sh and scripts/pg.sh: system packages, the build, and
# the private PostgreSQL cluster that holds the program's databases.
#
# The cluster lives in .local/pg of the checkout (or, when the server's own
# user cannot reach the checkout, in a /tmp folder named after its path) and
# listens on 127.0.0.1 only. Its settings trade durability for speed: it holds
# nothing that cannot be rebuilt from db/.

YRK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
YRK_LOCAL=$YRK_ROOT/.local
YRK_BUILD_DIR=$YRK_ROOT/build
# Which cluster of the checkout: "pg", the one the program and ./test.sh use,
# or another one of its own (scripts/as-of.sh keeps "as-of", whose server
# reads another day as today). Each has its own folder, set-up lock and
# stamps, so that one never makes the other's databases be built again.
YRK_CLUSTER=${YRK_CLUSTER:-pg}
[[ $YRK_CLUSTER =~ ^[a-z][a-z0-9-]*$ ]] || {
  printf 'error: YRK_CLUSTER must be a short name such as pg, not %s\n' "$YRK_CLUSTER" >&2
  exit 1
}
if [[ $YRK_CLUSTER == pg ]]; then
  YRK_STAMPS=$YRK_LOCAL/stamps
  YRK_SETUP_LOCK=$YRK_LOCAL/setup.lock
else
  YRK_STAMPS=$YRK_LOCAL/stamps-$YRK_CLUSTER
  YRK_SETUP_LOCK=$YRK_LOCAL/setup-$YRK_CLUSTER.lock
fi

# glibc's malloc asks for transparent huge pages for its heaps, where the
# kernel grants them on request (transparent_hugepage "madvise"). The
# compiler, the linker and the database server's sessions each fill hundreds
# of megabytes of fresh memory, and on a virtual machine every 4 KB page
# fault costs a trap: with 2 MB pages a test program's unit compiles in about
# 60 % of the processor time, and a new session's first check of the truths
# in about 60 %. Every program started from these scripts inherits it; a
# setting of the caller's own is kept.
case ":${GLIBC_TUNABLES:-}:" in
  *:glibc.malloc.hugetlb=*) ;;
  *) export GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1 ;;
esac

YRK_PACKAGES=(
  build-essential clang cmake ninja-build pkg-config ccache lld clang-format
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libpq-dev postgresql
  libxlsxwriter-dev libzip-dev libpoppler-qt6-dev poppler-utils
  libcurl4-openssl-dev libssh-dev libgtest-dev
  xvfb xauth fonts-dejavu-core python3-aiosmtpd python3-pyftpdlib
  faketime
)

# Another cluster of the checkout looks for its port above those the
# checkouts' own clusters take.
if [[ $YRK_CLUSTER == pg ]]; then
  YRK_DEFAULT_PGPORT=54329
else
  YRK_DEFAULT_PGPORT=54379
fi
YRK_DB_USER=yrk
YRK_DB_PASSWORD=tavrel
YRK_COMPANY_DB=yrk1
YRK_TEMPLATE_DB=yrk1_tpl
# The second company of the demo group, and the templates the tests clone
# for their own copies of it and of the management database.
YRK_COMPANY2_DB=yrk2
YRK_TEMPLATE2_DB=yrk2_tpl
YRK_MGM_TEMPLATE_DB=yrk_mgm_tpl
# The company's template with the general database's VATEX list in it: the
# nomenclature screens' tests read that list through the company's own
# database.
YRK_GEN_TEMPLATE_DB=yrk1_gen_tpl

# Set by yrk_pg_start for its callers: whether this run started the server,
# and whether it created the cluster.
PG_STARTED='' PG_CREATED=''

yrk_step() { printf '==> %s\n' "$*"; }
yrk_note() { printf '%s\n' "$*" >&2; }
yrk_die() {
  printf 'error: %s\n' "$*" >&2
  exit 1
}

# ---------------------------------------------------------------------------
# Packages

yrk_ensure_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    yrk_note "dpkg-query not found; make sure the equivalents of these Debian packages are installed:"
    yrk_note "  ${YRK_PACKAGES[*]}"
    return 0
  fi
  local -A installed=()
  local pkg status
  while read -r pkg status; do
    [[ $status == installed ]] && installed[$pkg]=1
  done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${YRK_PACKAGES[@]}" 2>/dev/null || true)

  local missing=()
  for pkg in "${YRK_PACKAGES[@]}"; do
    [[ -n ${installed[$pkg]:-} ]] || missing+=("$pkg")
  done
  ((${#missing[@]} == 0)) && return 0

  if ((EUID != 0)); then
    yrk_note "Some packages are missing. Install them as root, then run this script again:"
    printf 'apt-get install --no-install-recommends %s\n' "${missing[*]}"
    exit 1
  fi
  yrk_step "Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q -o Dpkg::Use-Pty=0 --no-install-recommends "${missing[@]}"
}

# ---------------------------------------------------------------------------
# Build

yrk_cmakelists_hash() {
  local dirs=() d
  for d in src tests bench tools; do
    [[ -d $YRK_ROOT/$d ]] && dirs+=("$d")
  done
  (cd "$YRK_ROOT" && find "${dirs[@]}" -name CMakeLists.txt -print | LC_ALL=C sort | sha256sum | cut -d' ' -f1)
}

# yrk_configure: configures build/ when it has not been, or when a folder,
# the build type or the compiler changed since.
yrk_configure() {
  # ccache hits across clones only with paths made relative to the checkout
  # and the precompiled header's timestamps ignored.
  export CCACHE_BASEDIR=$YRK_ROOT
  export CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

  local cache=$YRK_BUILD_DIR/CMakeCache.txt

  # A build for CI is run once and thrown away: it takes the CI build type
  # (no debug information, no optimising), about half the compile
  # time. YRK_BUILD_TYPE chooses another.
  local type=${YRK_BUILD_TYPE:-RelWithDebInfo}
  if [[ -z ${YRK_BUILD_TYPE:-} && ( ${CI:-} == true || ${CI:-} == 1 ) ]]; then
    type=CI
  fi

  # Every build is compiled by clang when it is installed: it compiles this
  # code in a fraction of GCC's time (Qt's templates at -O0 in less than
  # half, the optimised developer's build with its debug information in
  # about a fifth), and the program it makes runs as fast. CXX chooses
  # another compiler.
  local compiler=()
  if [[ -z ${CXX:-} ]] && command -v clang++ >/dev/null 2>&1; then
    compiler=(-DCMAKE_CXX_COMPILER=clang++)
  fi

  # Subsystem and test folders are found by globbing when CMake configures,
  # so a folder added since the last configure needs a new one; so does
  # another build type. Another compiler needs a new cache: CMake keeps the
  # one a build folder was first configured with.
  local kind="$type ${compiler[*]}"
  local lists stamp=$YRK_BUILD_DIR/yrk-cmakelists.sha256
  lists="$(yrk_cmakelists_hash) $kind"

  if [[ ! -f $cache || ! -f $YRK_BUILD_DIR/build.ninja ]] \
    || [[ $(cat "$stamp" 2>/dev/null) != "$lists" ]]; then
    yrk_step "Configuring in build/"
    local previous
    previous=$(cut -d' ' -f2- "$stamp" 2>/dev/null || true)
    if [[ -f $cache && $previous != "$kind" ]]; then
      rm -rf "$cache" "$YRK_BUILD_DIR/CMakeFiles"
    fi
    local args=(-S "$YRK_ROOT" -B "$YRK_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${compiler[@]}")
    cmake "${args[@]}"
    printf '%s\n' "$lists" >"$stamp"
  fi
}

# yrk_build [TARGET...]: the given targets and what they link, else everything
# (the tests and benchmarks too). A source edited since the build folder's
# first build is compiled apart from its batch: CMake itself notes the edit
# (yrk_unity_edited_apart in cmake/Yrk.cmake), in this build as in a plain
# `cmake --build build`.
yrk_build() {
  yrk_configure
  local targets=()
  if (($# > 0)); then
    yrk_step "Building $*"
    targets=(--target "$@")
  else
    yrk_step "Building"
  fi
  if [[ -n ${YRK_JOBS:-} ]]; then
    cmake --build "$YRK_BUILD_DIR" --parallel "$(yrk_jobs)" "${targets[@]}"
  else
    cmake --build "$YRK_BUILD_DIR" "${targets[@]}" # Ninja's own choice of jobs, from the cores
  fi
}

# yrk_build_tests [CTEST-ARGUMENT...]: what the test run with these ctest
# arguments needs. With none, every target (the tests, and outside CI the
# benchmarks too); with arguments, only the test programs ctest will run and
# what they link, so that running one program after an edit builds that
# program, not all of them. Stops, having built nothing, when no test matches.
yrk_build_tests() {
  if (($# == 0)); then
    # shellcheck disable=SC2119 # no target named: every one
    yrk_build
    return
  fi
  yrk_configure
  local programs
  mapfile -t programs < <(yrk_test_targets "$@")
  ((${#programs[@]} > 0)) || yrk_die "no test program matches: $*"
  yrk_build "${programs[@]}"
}

# yrk_test_targets CTEST-ARGUMENT...: the test programs that ctest would run
# with these arguments, one a line, from the configured build folder: the
# built files each test's command names (yrk_add_test in cmake/Yrk.cmake). Nothing
# when none matches.
yrk_test_targets() {
  local listing
  listing=$(ctest --test-dir "$YRK_BUILD_DIR" --show-only=json-v1 "$@") \
    || yrk_die "ctest could not list the tests for: $*"
  # A test's programs are the built files its command names (a QtTest
  # program runs itself; a script test names the programs it drives).
  python3 -c '
import json, os, sys
build = sys.argv[1].rstrip("/") + "/"
for test in json.load(sys.stdin).get("tests", []):
    built = [os.path.basename(a) for a in test.get("command") or [] if a.startswith(build)]
    print("\n".join(built) if built else test["name"])
' "$YRK_BUILD_DIR" <<<"$listing"
}

# The number of jobs of the tests (and of the build when set): YRK_JOBS, or
# one per core this process may run on.
yrk_jobs() {
  if [[ -n ${YRK_JOBS:-} ]]; then
    [[ $YRK_JOBS =~ ^[1-9][0-9]*$ ]] || yrk_die "YRK_JOBS must be a number of jobs, not '$YRK_JOBS'"
    printf '%s\n' "$YRK_JOBS"
  else
    nproc
  fi
}

# ---------------------------------------------------------------------------
# Set-up lock: two scripts of one checkout never build or create databases at
# the same time. Children started while it is held must not inherit it
# (a server holding it would block every later run), hence the explicit
# closing of descriptor 8 wherever a long-lived process is started.

yrk_lock() {
  mkdir -p "$YRK_LOCAL"
  exec 8>"$YRK_SETUP_LOCK"
  if ! flock -n 8; then
    yrk_note "Waiting for another set-up in this checkout to finish..."
    flock -w 1800 8 || yrk_die "another set-up in $YRK_ROOT holds $YRK_SETUP_LOCK"
  fi
}

yrk_unlock() {
  flock -u 8 2>/dev/null || true
  exec 8>&-
}

# ---------------------------------------------------------------------------
# Cluster location

yrk_pg_bin() {
  local d
  for d in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
    [[ -x $d/pg_ctl ]] && {
      printf '%s\n' "$d"
      return 0
    }
  done
  d=$(command -v pg_ctl 2>/dev/null) && {
    dirname "$d"
    return 0
  }
  yrk_die "PostgreSQL server programs not found (is the postgresql package installed?)"
}

# Runs a command as the user that owns the cluster. initdb and postgres refuse
# to run as root, so as root the cluster belongs to another user; `cd /` keeps
# that user from complaining about an unreadable working folder.
yrk_as_owner() {
  if [[ -n $PG_OWNER ]]; then
    (cd / && runuser -u "$PG_OWNER" -- "$@")
  else
    "$@"
  fi
}

# Sets PG_BIN, PG_OWNER, PG_BASE, PG_DATA, PG_LOG and PG_SOCKDIR.
yrk_pg_paths() {
  PG_BIN=$(yrk_pg_bin)
  mkdir -p "$YRK_LOCAL"
  PG_BASE=$YRK_LOCAL/$YRK_CLUSTER
  PG_OWNER=
  if ((EUID == 0)); then
    local hash
    hash=$(printf '%s' "$YRK_ROOT" | sha256sum | cut -c1-12)
    if [[ -d $PG_BASE/data ]]; then
      PG_OWNER=$(stat -c %U "$PG_BASE/data")
    elif [[ -d /tmp/yrk-$YRK_CLUSTER-$hash/data ]]; then
      PG_BASE=/tmp/yrk-$YRK_CLUSTER-$hash
      PG_OWNER=$(stat -c %U "$PG_BASE/data")
    else
      PG_OWNER=postgres
      id -u "$PG_OWNER" >/dev/null 2>&1 || yrk_die "user postgres does not exist (is the postgresql package installed?)"
      # A checkout below a folder closed to other users (a clone in /root)
      # cannot hold the cluster.
      yrk_as_owner test -x "$YRK_LOCAL" || PG_BASE=/tmp/yrk-$YRK_CLUSTER-$hash
    fi
    [[ $PG_OWNER != root ]] || yrk_die "$PG_BASE/data belongs to root; PostgreSQL cannot run as root"
  fi
  PG_DATA=$PG_BASE/data
  PG_LOG=$PG_BASE/log
  # Short socket paths: a Unix socket path is limited to 107 bytes.
  if [[ ${PG_OWNER:-} == postgres ]]; then
    PG_SOCKDIR=/tmp/yrkpg
  else
    PG_SOCKDIR=/tmp/yrkpg-$(id -u "${PG_OWNER:-$(id -un)}")
  fi
  if [[ -d $PG_DATA && ! -r $PG_DATA ]]; then
    yrk_die "$PG_DATA belongs to $(stat -c %U "$PG_DATA"); run this script as that user or as root"
  fi
}

# ---------------------------------------------------------------------------
# Cluster state

# Prints the pid of the live server of PG_DATA; prints nothing when none runs.
# `pg_ctl status` trusts a leftover postmaster.pid, so the pid is checked
# against the process that really runs in the data folder.
yrk_pg_pid() {
  local pid='' cwd
  [[ -r $PG_DATA/postmaster.pid ]] && read -r pid <"$PG_DATA/postmaster.pid"
  [[ $pid =~ ^[0-9]+$ && -d /proc/$pid ]] || return 0
  if cwd=$(readlink "/proc/$pid/cwd" 2>/dev/null); then
    [[ $cwd == "$(readlink -f "$PG_DATA")" ]] && printf '%s\n' "$pid"
  else
    # Not allowed to look: assume it is the server rather than remove its lock file.
    printf '%s\n' "$pid"
  fi
  return 0
}

# Succeeds when the server of PG_DATA accepts connections, and sets PG_PORT
# and PG_SOCKET from it (whatever port it was started on). Waits while a
# server that is starting or stopping settles.
yrk_pg_running() {
  local i pid lines port sock
  for ((i = 0; i < 120; i++)); do
    pid=$(yrk_pg_pid)
    [[ -n $pid ]] || return 1
    mapfile -t lines <"$PG_DATA/postmaster.pid" 2>/dev/null || lines=()
    port=${lines[3]:-}
    sock=${lines[4]:-}
    if [[ -n $port && -n $sock ]] && "$PG_BIN/pg_isready" -q -h "$sock" -p "$port" -t 2; then
      PG_PORT=$port
      PG_SOCKET=$sock
      return 0
    fi
    sleep 0.5
  done
  yrk_die "the server of $PG_DATA (pid $pid) does not accept connections; see $PG_LOG"
}

# Whether something already answers on a port: another cluster, or any
# other program.
yrk_port_taken() {
  local port=$1
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    return 0
  fi
  # A port in the kernel's range for outgoing connections may be the local
  # end of a client's connection (the tests' own, to another cluster): the
  # server could not bind it. A socket only waiting out its close does not
  # count, the server binds over it.
  local hex
  hex=$(printf '%04X' "$port")
  if awk -v p="$hex" 'FNR > 1 && $4 != "06" { n = split($2, a, ":"); if (a[n] == p) found = 1 }
                      END { exit !found }' /proc/net/tcp /proc/net/tcp6 2>/dev/null; then
    return 0
  fi
  [[ -S $PG_SOCKDIR/.s.PGSQL.$port ]] && "$PG_BIN/pg_isready" -q -h "$PG_SOCKDIR" -p "$port" -t 2
}

yrk_pg_hba() {
  cat <<'EOF'
# Socket connections are trusted; TCP connections need the role's password,
# as they would against the suite's real server.
# TYPE  DATABASE     USER  ADDRESS        METHOD
local   all          all                  trust
host    all          all   127.0.0.1/32   scram-sha-256
host    all          all   ::1/128        scram-sha-256
local   replication  all                  trust
EOF
}

# Writes pg_hba.conf when it differs; succeeds when it changed.
yrk_pg_write_hba() {
  local file=$PG_DATA/pg_hba.conf
  if cmp -s "$file" <(yrk_pg_hba); then
    return 1
  fi
  yrk_pg_hba >"$file" # an existing file keeps its owner
  return 0
}

# ---------------------------------------------------------------------------
# Cluster start and stop

yrk_pg_start() {
  yrk_pg_paths
  PG_STARTED=''
  PG_CREATED=''
  if yrk_pg_running; then
    if yrk_pg_write_hba; then
      yrk_psql_admin <<<'SELECT pg_reload_conf();' >/dev/null
    fi
    if [[ -n ${YRK_PGPORT:-} && $YRK_PGPORT != "$PG_PORT" ]]; then
      yrk_note "The cluster already runs on port $PG_PORT; YRK_PGPORT=$YRK_PGPORT applies after 'scripts/pg.sh stop'."
    fi
    return 0
  fi

  if [[ ! -f $PG_DATA/PG_VERSION ]]; then
    yrk_step "Creating the PostgreSQL cluster in $PG_DATA"
    if [[ -n $PG_OWNER ]]; then
      install -d -m 0700 -o "$PG_OWNER" -g "$(id -gn "$PG_OWNER")" "$PG_BASE"
    else
      install -d -m 0700 "$PG_BASE"
    fi
    # No sync of the new files to disk (--no-sync): the server runs with
    # fsync off anyway, and writing the new cluster out took seconds of a
    # first run on a busy disk.
    yrk_as_owner "$PG_BIN/initdb" -D "$PG_DATA" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
    PG_CREATED=1
  fi
  yrk_pg_write_hba || true

  if [[ -n $PG_OWNER ]]; then
    install -d -m 0755 -o "$PG_OWNER" "$PG_SOCKDIR"
  else
    install -d -m 0755 "$PG_SOCKDIR"
  fi
  [[ -O $PG_SOCKDIR || -n $PG_OWNER ]] || yrk_die "$PG_SOCKDIR belongs to another user"

  local port
  if [[ -n ${YRK_PGPORT:-} ]]; then
    [[ $YRK_PGPORT =~ ^[0-9]+$ ]] || yrk_die "YRK_PGPORT must be a port number, not '$YRK_PGPORT'"
    port=$YRK_PGPORT
    yrk_port_taken "$port" && yrk_die "port $port (YRK_PGPORT) is already in use"
  else
    # Another checkout's cluster may hold the usual port (a CI clone on the
    # developer's machine): take the next free one.
    for ((port = YRK_DEFAULT_PGPORT; port < YRK_DEFAULT_PGPORT + 50; port++)); do
      yrk_port_taken "$port" || break
    done
    ((port < YRK_DEFAULT_PGPORT + 50)) || yrk_die "no free port in $YRK_DEFAULT_PGPORT..$((YRK_DEFAULT_PGPORT + 49))"
    ((port == YRK_DEFAULT_PGPORT)) || yrk_note "Port $YRK_DEFAULT_PGPORT is taken; the cluster uses port $port."
  fi

  # No live server owns the data folder (yrk_pg_running said so): a
  # postmaster.pid left by a killed server would only block the start.
  rm -f "$PG_DATA/postmaster.pid"

  yrk_step "Starting PostgreSQL on 127.0.0.1:$port"
  local opts="-p $port -k $PG_SOCKDIR -c listen_addresses=127.0.0.1"
  opts+=" -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300"
  # No JIT: a company database is small, and the lists' and the truths'
  # queries are planned as expensive (functions called per row), so the
  # server spent seconds compiling a query that runs in milliseconds.
  opts+=" -c jit=off"
  # glibc's malloc keeps a session's memory between statements: planning a
  # statement over the postings' derivation allocates tens of megabytes, which
  # malloc otherwise maps and unmaps at every statement (above its adaptive
  # threshold) or trims back, so that the kernel faulted the pages in again
  # each time: a month's derivation planned in 175 ms, 40 ms with its memory
  # kept (about 120 MB a session at its peak).
  local malloc=(env MALLOC_MMAP_THRESHOLD_=33554432 MALLOC_TRIM_THRESHOLD_=134217728)
  if ! yrk_as_owner "${malloc[@]}" "$PG_BIN/pg_ctl" -D "$PG_DATA" -l "$PG_LOG" -w -t 60 -s -o "$opts" start 8>&-; then
    tail -n 20 "$PG_LOG" >&2 || true
    yrk_die "PostgreSQL did not start (log: $PG_LOG)"
  fi
  PG_STARTED=1
  yrk_pg_running || yrk_die "PostgreSQL started but does not accept connections (log: $PG_LOG)"
}

yrk_pg_stop() {
  yrk_pg_paths
  if [[ -z $(yrk_pg_pid) ]]; then
    echo "PostgreSQL is not running ($PG_DATA)."
    return 0
  fi
  yrk_as_owner "$PG_BIN/pg_ctl" -D "$PG_DATA" -m fast -w -t 60 -s stop
  echo "PostgreSQL stopped ($PG_DATA)."
}

# ---------------------------------------------------------------------------
# Databases

# psql as the cluster's superuser on the maintenance database, over the socket.
yrk_psql_admin() {
  PGOPTIONS='-c client_min_messages=warning' \
    "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$PG_SOCKET" -p "$PG_PORT" -U postgres -d postgres "$@"
}

# psql as the program's login on DATABASE.
yrk_psql_user() {
  local db=$1
  shift
  PGOPTIONS='-c client_min_messages=warning' \
    "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$PG_SOCKET" -p "$PG_PORT" -U "$YRK_DB_USER" -d "$db" "$@"
}

yrk_db_exists() {
  [[ $(yrk_psql_admin -At -v db="$1" <<<"SELECT 1 FROM pg_database WHERE datname = :'db';") == 1 ]]
}

yrk_ensure_role() {
  yrk_psql_admin -v role="$YRK_DB_USER" -v pw="$YRK_DB_PASSWORD" <<'SQL'
SELECT format('CREATE ROLE %I LOGIN SUPERUSER PASSWORD %L', :'role', :'pw')
 WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = :'role') \gexec
SQL
}

# The SQL files of a folder in the order they are applied; "DIR1:DIR2" lists
# the files of DIR1, then those of DIR2. A file's place is the number its
# name starts with, read as a number (1000 comes after 999); files of the
# same number go by name.
yrk_sql_files() {
  local d dirs f
  IFS=: read -ra dirs <<<"$1"
  for d in "${dirs[@]}"; do
    [[ -d $d ]] || continue
    find "$d" -maxdepth 1 -type f -name '*.sql' -printf '%f\n' | LC_ALL=C sort -t_ -k1,1n -k1 \
      | while IFS= read -r f; do printf '%s\n' "$d/$f"; done
  done
}

# The upgrade steps of the folders DIR1:DIR2, one path a line.
yrk_db_step_files() {
  local d dirs
  IFS=: read -ra dirs <<<"$1"
  for d in "${dirs[@]}"; do yrk_dbv_steps "$d"; done
}

# The second company's database: db/company with db/company2 on top.
yrk_company2_dirs() { printf '%s\n' "$YRK_ROOT/db/company:$YRK_ROOT/db/company2"; }

# One hash over the names and contents of a folder's SQL files.
# (One sha256sum for every file: a process a file cost seconds.)
yrk_sql_hash() {
  local files=() h f
  mapfile -t files < <(yrk_sql_files "$1"; yrk_db_step_files "$1")
  if ((${#files[@]})); then
    sha256sum -- "${files[@]}"
  fi | while read -r h f; do
    printf '%s %s\n' "$h" "${f##*/}"
  done | sha256sum | cut -d' ' -f1
}

yrk_stamp_read() { cat "$YRK_STAMPS/$1.sha256" 2>/dev/null || true; }
yrk_stamp_write() {
  mkdir -p "$YRK_STAMPS"
  printf '%s\n' "$2" >"$YRK_STAMPS/$1.sha256"
}

# The company database's truths (the inv_* views of db/company) over the
# demo data just loaded: prints each broken one with its first rows and fails.
# A database without them (the reference ones) passes.
yrk_db_check_invariants() {
  local db=$1 out
  [[ $(yrk_psql_user "$db" -At <<<"SELECT to_regprocedure('o_invariante_incalcate(text[])') IS NOT NULL;") == t ]] \
    || return 0
  out=$(yrk_psql_user "$db" -At <<'SQL'
SELECT format(E'%s: %s (%s rows)\n%s', nume, regula, randuri, exemple) FROM o_invariante_incalcate();
SQL
  ) || return 1
  if [[ -n $out ]]; then
    printf '%s\n' "$out" >&2
    return 1
  fi
}

# shellcheck source=scripts/dbversion.sh
source "$YRK_ROOT/scripts/dbversion.sh"

# yrk_db_version_file DIR[:DIR2]: a new file holding the SQL that records in a
# new database the version its folders' files build (scripts/dbversion.sh);
# prints its name. The caller removes it.
yrk_db_version_file() {
  local file dirs=()
  IFS=: read -ra dirs <<<"$1"
  file=$(mktemp --suffix=.sql)
  chmod 644 "$file"
  yrk_dbv_record_built_sql "${dirs[@]}" >"$file"
  printf '%s\n' "$file"
}

# What a test template has on top of its folder's files: the counter of
# writes that tells the tests when the truths need checking again, and the
# demo's accounts open again (the fixtures write documents of every year).
YRK_TEST_TEMPLATE_SQL=$YRK_ROOT/scripts/test-writes.sql
YRK_TEST_OPEN_BOOKS_SQL=$YRK_ROOT/scripts/test-open-books.sql

# yrk_db_build NAME DIR [template]
# Builds a new database from DIR's SQL files (one transaction per file) and
# only when every file applied puts it in place of NAME, so that a failing
# file leaves the previous database as it was. A template gets
# YRK_TEST_OPEN_BOOKS_SQL and YRK_TEST_TEMPLATE_SQL last, so that the counter
# covers every table of the folder.
# A database being built (its name with __new) is dropped and the set-up
# stops with MESSAGE; the database it was to replace is left as it was.
# yrk_db_abandon TMP MESSAGE
yrk_db_abandon() {
  yrk_psql_admin -v db="$1" <<<'DROP DATABASE IF EXISTS :"db" WITH (FORCE);' || true
  yrk_die "$2"
}

# yrk_db_load DB < FILES: runs the SQL files named on standard input, one a
# line, in that order on DB, each as one transaction, all on one session: a
# session a file (a new psql and a new server process, about 90 ms of the
# processor here) cost more than most files. Between two files the session
# is made new again (DISCARD ALL: no setting, temporary table or plan of one
# file is left to the next). On the first file that fails it stops, leaves
# the server's message on standard error and that file's name in
# YRK_LOAD_FAILED. The rows the files' own selects return are nobody's to
# read: only the server's messages (standard error) are shown.
yrk_db_load() {
  local db=$1 f q p progress status
  progress=$(mktemp)
  # Each name as one quoted argument of a psql meta-command.
  p=${progress//\\/\\\\}
  p="'${p//\'/\\\'}'"
  while IFS= read -r f; do
    q=${f//\\/\\\\}
    q="'${q//\'/\\\'}'"
    # The file's name goes to the progress file before the file runs.
    printf '\\o %s\n\\qecho %s\n\\o\nbegin;\n\\i %s\ncommit;\ndiscard all;\n' "$p" "$q" "$q"
  done | yrk_psql_user "$db" -f - >/dev/null && status=0 || status=$?
  YRK_LOAD_FAILED=
  if ((status != 0)); then
    # Empty when psql failed before the first file (no session at all).
    YRK_LOAD_FAILED=$(<"$progress")
    YRK_LOAD_FAILED=${YRK_LOAD_FAILED:-the session on $db}
  fi
  rm -f "$progress"
  return "$status"
}

# The database built as TMP takes NAME's place; a template (KIND template)
# is closed to connections: a single session on it makes every
# CREATE DATABASE ... TEMPLATE fail.
# yrk_db_install TMP NAME [template]
yrk_db_install() {
  local tmp=$1 name=$2 kind=${3:-}
  yrk_psql_admin -v db="$name" -v tmp="$tmp" <<'SQL'
SELECT format('ALTER DATABASE %I IS_TEMPLATE false', datname)
  FROM pg_database WHERE datname = :'db' AND datistemplate \gexec
DROP DATABASE IF EXISTS :"db" WITH (FORCE);
ALTER DATABASE :"tmp" RENAME TO :"db";
SQL
  if [[ $kind == template ]]; then
    yrk_psql_admin -v db="$name" <<<'ALTER DATABASE :"db" WITH IS_TEMPLATE true ALLOW_CONNECTIONS false;'
  fi
}

yrk_db_build() {
  local name=$1 dir=$2 kind=${3:-} tmp="$1__new"
  yrk_psql_admin -v db="$tmp" -v owner="$YRK_DB_USER" <<'SQL'
DROP DATABASE IF EXISTS :"db" WITH (FORCE);
CREATE DATABASE :"db" OWNER :"owner" TEMPLATE template0;
SQL
  local version
  version=$(yrk_db_version_file "$dir")
  yrk_db_load "$tmp" < <(yrk_sql_files "$dir"; printf '%s\n' "$version"
                         [[ $kind == template ]] && printf '%s\n' "$YRK_TEST_OPEN_BOOKS_SQL" "$YRK_TEST_TEMPLATE_SQL") \
    || { rm -f "$version"; yrk_db_abandon "$tmp" "${YRK_LOAD_FAILED#"$YRK_ROOT"/} failed; $name was left as it was"; }
  rm -f "$version"
  # The planner's statistics and frozen rows from the start. Left to
  # autovacuum, a new database's tables are analysed whenever it comes round,
  # which for a template closed to connections right away may be never: every
  # clone then plans the lists without statistics (a purchase journal list
  # took 0.9 s a run instead of a few milliseconds), and reads set the rows'
  # hint bits again in every clone. The truths are read after, planned with
  # the statistics as every later reading of them is.
  yrk_psql_user "$tmp" -c 'VACUUM (FREEZE, ANALYZE)' </dev/null \
    || yrk_db_abandon "$tmp" "cannot analyse the new $name; it was left as it was"
  yrk_db_check_invariants "$tmp" \
    || yrk_db_abandon "$tmp" "the data of ${dir#"$YRK_ROOT"/} breaks the truths above; $name was left as it was"
  yrk_db_install "$tmp" "$name" "$kind"
}

# A database rebuilt whenever its folder's SQL changed (or it is missing).
yrk_db_rebuilt_on_change() {
  local name=$1 dir=$2 kind=${3:-} hash
  hash=$(yrk_sql_hash "$dir")
  # Demo rows are dated from the day they are made (yesterday's order, a
  # payment of six days ago): a test template is made again on a new day.
  # It names the server it was built on (below), so it is made again when the
  # cluster has moved to another port: nobody may connect to a template to
  # rewrite it, and a clone being made meanwhile would fail.
  if [[ $kind == template ]]; then
    hash="$hash $(cat "$YRK_TEST_OPEN_BOOKS_SQL" "$YRK_TEST_TEMPLATE_SQL" | sha256sum | cut -d' ' -f1) $(date +%F)"
    hash="$hash $YRK_CLUSTER_HOST:$PG_PORT"
  fi
  if [[ $(yrk_stamp_read "$name") == "$hash" ]] && yrk_db_exists "$name"; then
    return 0
  fi
  yrk_step "Building database $name from ${dir#"$YRK_ROOT"/}"
  yrk_db_build "$name" "$dir" "$kind"
  yrk_stamp_write "$name" "$hash"
}

# The address other programs and databases reach the cluster at.
YRK_CLUSTER_HOST=127.0.0.1

# A company database names where the suite's general database lives
# (config_yrk.ip_yrk_gen, port_yrk_gen) and the management database lists
# where each company of the group lives (firma.server, port). Built from db/,
# they name the server they were built on; the cluster may later be started
# on another port (YRK_PGPORT, or the next free one when another checkout
# holds the usual one), and the program would then read whatever listens on
# the old port: another checkout's databases, or nothing. So every run
# rewrites them where they differ, as long as they name this machine (an
# address set by hand to another server is left alone); in the member list
# only the companies whose database this cluster holds.
# yrk_db_point_at_cluster DB company|mgm
yrk_db_point_at_cluster() {
  local db=$1 kind=$2 changed
  if [[ $kind == mgm ]]; then
    changed=$(yrk_psql_user "$db" -At -v host="$YRK_CLUSTER_HOST" -v port="$PG_PORT" <<'SQL'
with changed as (
    update firma f set server = :'host', port = :'port'::integer
     where f.server in ('127.0.0.1', 'localhost', '::1')
       and (f.server, f.port) is distinct from (:'host', :'port'::integer)
       and exists (select 1 from pg_database d where d.datname = f.baza_date)
       and not exists (select 1 from firma o
                        where o.server = :'host' and o.port = :'port'::integer and o.baza_date = f.baza_date)
    returning 1)
select count(*) from changed;
SQL
    ) || yrk_die "cannot write the cluster's address into the member list of $db"
  else
    changed=$(yrk_psql_user "$db" -At -v host="$YRK_CLUSTER_HOST" -v port="$PG_PORT" <<'SQL'
with changed as (
    update config_yrk set ip_yrk_gen = :'host', port_yrk_gen = :'port'::integer
     where ip_yrk_gen in ('127.0.0.1', 'localhost', '::1')
       and (ip_yrk_gen, port_yrk_gen) is distinct from (:'host', :'port'::integer)
    returning 1)
select count(*) from changed;
SQL
    ) || yrk_die "cannot write the general database's address into $db"
  fi
  if [[ $changed != 0 ]]; then
    yrk_step "$db now names this cluster, $YRK_CLUSTER_HOST:$PG_PORT"
  fi
}

# A database built once when missing; from then on it is upgraded in place
# (yrk_db_upgrade_changed), its data kept.
yrk_db_built_once() {
  local name=$1 dir=$2
  yrk_db_exists "$name" && return 0
  yrk_step "Building database $name from ${dir#"$YRK_ROOT"/}"
  yrk_db_build "$name" "$dir"
  yrk_stamp_write "$name" "$(yrk_sql_hash "$dir")"
}

# yrk_db_upgrade_changed NAME DIR [NAME DIR]...: each database whose folders'
# files changed since it was built or last upgraded is upgraded in place, as
# an administrator upgrades a company's (scripts/upgrade.sh, a backup first in
# the cluster's backup/ folder, of which the three newest of each database are
# kept), side by side. A failing upgrade stops the set-up with its own words.
yrk_db_upgrade_changed() {
  local names=() dirs=() pids=() logs=() i name dir hash failed=0 opts
  while (($# >= 2)); do
    name=$1 dir=$2
    shift 2
    hash=$(yrk_sql_hash "$dir")
    [[ $(yrk_stamp_read "$name") == "$hash" ]] && continue
    names+=("$name") dirs+=("$dir")
  done
  ((${#names[@]})) || return 0
  # The two companies share their reference database: its logic is read once.
  local cache
  cache=$(mktemp -d)
  for i in "${!names[@]}"; do
    name=${names[$i]} dir=${dirs[$i]}
    opts=()
    [[ $dir == *:* ]] && opts+=(--second-company)
    logs[i]=$(mktemp)
    yrk_step "Upgrading database $name to db/ of this checkout (its data is kept)"
    PGPASSWORD=$YRK_DB_PASSWORD YRK_UPGRADE_CACHE=$cache "$YRK_ROOT/scripts/upgrade.sh" "${opts[@]}" \
      "$YRK_CLUSTER_HOST" "$PG_PORT" "$YRK_DB_USER" "$name" >"${logs[i]}" 2>&1 8>&- &
    pids[i]=$!
  done
  for i in "${!names[@]}"; do
    name=${names[$i]}
    if wait "${pids[i]}"; then
      sed "s/^/  $name: /" "${logs[i]}"
      yrk_stamp_write "$name" "$(yrk_sql_hash "${dirs[$i]}")"
    else
      sed "s/^/  $name: /" "${logs[i]}" >&2
      yrk_note "  To build $name again instead (losing its data): scripts/pg.sh psql -d postgres -c 'DROP DATABASE $name WITH (FORCE)', then run this script again."
      failed=1
    fi
    rm -f "${logs[i]}"
    # an upgrade with nothing to do writes no backup: none to prune then
    { ls -1t "$PG_BASE/backup/$name"-*.dump 2>/dev/null || true; } | tail -n +4 | xargs -r rm -f
  done
  rm -rf "$cache"
  ((failed == 0)) || yrk_die "the upgrade above failed; the databases it names were left as they were"
}

# Role and reference databases.
yrk_db_setup_reference() {
  yrk_ensure_role
  yrk_db_built_once yrk_gen "$YRK_ROOT/db/gen"
  yrk_db_built_once yrk_mgm "$YRK_ROOT/db/mgm"
}

# Role, reference databases and the company database (created once; its data
# is kept from then on).
yrk_db_setup() {
  yrk_db_setup_reference

  local hash pids=()
  hash=$(yrk_sql_hash "$YRK_ROOT/db/company")
  # The two companies are built side by side: each load is one server
  # process's work, and a machine of two cores builds both in the time of one.
  if ! yrk_db_exists "$YRK_COMPANY_DB"; then
    yrk_step "Creating database $YRK_COMPANY_DB from db/company"
    (yrk_db_build "$YRK_COMPANY_DB" "$YRK_ROOT/db/company" && yrk_stamp_write "$YRK_COMPANY_DB" "$hash") &
    pids+=($!)
  fi
  if ! yrk_db_exists "$YRK_COMPANY2_DB"; then
    yrk_step "Creating database $YRK_COMPANY2_DB from db/company and db/company2"
    (yrk_db_build "$YRK_COMPANY2_DB" "$(yrk_company2_dirs)" \
      && yrk_stamp_write "$YRK_COMPANY2_DB" "$(yrk_sql_hash "$(yrk_company2_dirs)")") &
    pids+=($!)
  fi
  yrk_wait_all "${pids[@]}" || yrk_die "the company databases could not be built (the error above says why)"
  yrk_db_upgrade_changed "$YRK_COMPANY_DB" "$YRK_ROOT/db/company" \
    "$YRK_COMPANY2_DB" "$(yrk_company2_dirs)" yrk_gen "$YRK_ROOT/db/gen" yrk_mgm "$YRK_ROOT/db/mgm"
  yrk_db_point_at_cluster "$YRK_COMPANY_DB" company
  yrk_db_point_at_cluster "$YRK_COMPANY2_DB" company
  yrk_db_point_at_cluster yrk_mgm mgm
}

# The test templates, side by side as the companies above.
yrk_db_template() {
  local pids=()
  (yrk_db_rebuilt_on_change "$YRK_TEMPLATE_DB" "$YRK_ROOT/db/company" template && yrk_db_gen_template) &
  pids+=($!)
  yrk_db_rebuilt_on_change "$YRK_TEMPLATE2_DB" "$(yrk_company2_dirs)" template &
  pids+=($!)
  yrk_db_rebuilt_on_change "$YRK_MGM_TEMPLATE_DB" "$YRK_ROOT/db/mgm" template &
  pids+=($!)
  yrk_wait_all "${pids[@]}" || yrk_die "the test templates could not be built (the error above says why)"
}

# The company's template with the general database's VATEX list and its
# demo rows (YRK_GEN_TEMPLATE_DB), made again whenever the company's
# template is. A clone of the company's template with the two files run on
# it: its write counters are set back to nothing written, so a test database
# cloned from it is put back and handed on like any other (loading the list
# into each test's database changed its definitions, and every test then
# paid for a new clone).
yrk_db_gen_template() {
  local name=$YRK_GEN_TEMPLATE_DB tmp="${YRK_GEN_TEMPLATE_DB}__new" hash
  local files=("$YRK_ROOT/db/gen/110_nomenclatures_vatex.sql" "$YRK_ROOT/db/gen/910_demo_nomenclatures.sql")
  hash="$(yrk_stamp_read "$YRK_TEMPLATE_DB") $(cat "${files[@]}" | sha256sum | cut -d' ' -f1)"
  if [[ $(yrk_stamp_read "$name") == "$hash" ]] && yrk_db_exists "$name"; then
    return 0
  fi
  yrk_step "Building database $name from $YRK_TEMPLATE_DB and the general database's VATEX list"
  yrk_psql_admin -v db="$tmp" -v tpl="$YRK_TEMPLATE_DB" -v owner="$YRK_DB_USER" <<'SQL'
DROP DATABASE IF EXISTS :"db" WITH (FORCE);
CREATE DATABASE :"db" OWNER :"owner" TEMPLATE :"tpl" STRATEGY FILE_COPY;
SQL
  yrk_db_load "$tmp" < <(printf '%s\n' "${files[@]}") \
    || yrk_db_abandon "$tmp" "${YRK_LOAD_FAILED#"$YRK_ROOT"/} failed on $name; it was left as it was"
  # Nothing written yet, as in the template it was cloned from; the new
  # table frozen and analysed as the template's are.
  if ! yrk_psql_user "$tmp" -At >/dev/null <<'SQL' \
    || ! yrk_psql_user "$tmp" -c 'VACUUM (FREEZE, ANALYZE) vatex_eu' </dev/null; then
SELECT setval(c.oid::regclass, 1, false)
  FROM pg_class c
 WHERE c.relkind = 'S' AND c.relname ~ '^yrk_test_(t[0-9]+|scrieri|scrieri_perioada|definitii)$';
SQL
    yrk_db_abandon "$tmp" "cannot set $name's write counters back; it was left as it was"
  fi
  yrk_db_install "$tmp" "$name" template
  yrk_stamp_write "$name" "$hash"
}

# Waits for every background job given by its process id; fails when any of
# them failed, after all have ended (none is left writing a half-built
# database behind the caller's error).
yrk_wait_all() {
  local pid failed=0
  for pid in "$@"; do
    wait "$pid" || failed=1
  done
  return "$failed"
}

# Test databases are named yrk_t_<pid>_<n>; those whose process is gone were
# left by a test that crashed.
yrk_drop_stale_test_dbs() {
  local db pid
  while IFS= read -r db; do
    pid=${db#yrk_t_}
    pid=${pid%%_*}
    [[ -d /proc/$pid ]] && continue
    yrk_psql_admin -v db="$db" <<<'DROP DATABASE IF EXISTS :"db" WITH (FORCE);' || true
  done < <(yrk_psql_admin -At -v re='^yrk_t_[0-9]+_[0-9]+$' <<<"SELECT datname FROM pg_database WHERE datname ~ :'re';")
}

# Cluster, role and databases, under the set-up lock held by the caller.
yrk_setup_databases() {
  yrk_pg_start
  yrk_db_setup
}

# yrk_build_beside_databases COMMAND...: runs COMMAND (a build) and sets up
# the cluster and the program's databases, under the set-up lock held by the
# caller. When the cluster is still to be made (a first run), the set-up runs
# beside the build: the cluster and the four databases are ready before the
# program is linked, instead of being made after it. The set-up's messages
# are kept until the build has ended, so that they do not break into its
# progress; either side failing stops the script once both have ended. A
# cluster made before may hold databases that an upgrade would change: they
# are set up after the build, as before, so that a failed build leaves them
# as the last program built knows them.
yrk_build_beside_databases() {
  local log pid db_status=0
  yrk_pg_paths
  if [[ -f $PG_DATA/PG_VERSION ]]; then
    "$@"
    yrk_setup_databases
    return
  fi
  yrk_step "Making the cluster and the databases while the program builds (their messages follow the build)"
  log=$(mktemp)
  (yrk_setup_databases) >"$log" 2>&1 &
  pid=$!
  # A failing build stops the script (the build runs under set -e, as
  # everywhere) only once the set-up has ended: no database is left half made
  # behind it.
  # shellcheck disable=SC2064 # the values of now
  trap "wait $pid; rm -f '$log'" EXIT
  "$@"
  trap - EXIT
  wait "$pid" || db_status=$?
  if ((db_status != 0)); then
    cat "$log" >&2
  else
    cat "$log"
  fi
  rm -f "$log"
  ((db_status == 0)) || yrk_die "the databases could not be set up (the messages above say why)"
  # The server runs now: this learns its port and folders for the caller,
  # to whom this run created and started the cluster.
  yrk_pg_start
  PG_STARTED=1 PG_CREATED=1
}

# What the test programs read to find the cluster and the templates, and the
# private runtime folder Qt wants.
yrk_test_env() {
  export YRK_TEST_PGHOST=127.0.0.1
  export YRK_TEST_PGPORT=$PG_PORT
  export YRK_TEST_PGUSER=$YRK_DB_USER
  export YRK_TEST_PGPASSWORD=$YRK_DB_PASSWORD
  export YRK_TEST_TEMPLATE=$YRK_TEMPLATE_DB
  export QT_QPA_PLATFORM=offscreen
  if [[ -z ${XDG_RUNTIME_DIR:-} || ! -d $XDG_RUNTIME_DIR || ! -O $XDG_RUNTIME_DIR
    || $(stat -c %a "$XDG_RUNTIME_DIR") != 700 ]]; then
    export XDG_RUNTIME_DIR=/tmp/yrk-runtime-$EUID
    install -d -m 0700 "$XDG_RUNTIME_DIR"
  fi
}

yrk_has_display() {
  [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]
}

yrk_display_hint() {
  yrk_note "No display (neither DISPLAY nor WAYLAND_DISPLAY is set). Run the program in a virtual one:"
  yrk_note "  xvfb-run -a -s \"-screen 0 1280x800x24\" ./run.sh"
}
