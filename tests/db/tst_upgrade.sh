#!/usr/bin/env bash
# Upgrading in place (scripts/upgrade.sh) the databases the heads of the last
# three rounds built, with their demo: each upgraded database has the schema
# of a new build of this version, keeps every row no step transforms, keeps
# the company's truths and passes the program's own start-up check. Then: a
# second run changes nothing, a step failing halfway leaves the database at
# the step before and the next run finishes it, and bad input (not the
# program's database, a wrong password, no server, a table held by a clerk, a
# backup that cannot be written) is refused with nothing written.
#
#   tst_upgrade.sh PROBE   (PROBE: the yrk_dbversion_probe program)
#
# The server is the tests' (YRK_TEST_PGHOST, _PGPORT, _PGUSER, _PGPASSWORD).
# The old versions' db/ folders are fixtures (a clone may be shallow): the
# tree of fbeabea and the differences of the two others from it. Each old
# version's databases are built once and kept closed to connections,
# named after the fixtures' hash; a run clones them.
set -uo pipefail

PROBE=${1:?the probe program}
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd -P)
FIX=$ROOT/tests/db/fixtures
HOST=${YRK_TEST_PGHOST:?} PORT=${YRK_TEST_PGPORT:?} DBUSER=${YRK_TEST_PGUSER:?}
export PGPASSWORD=${YRK_TEST_PGPASSWORD:?}
BIN=/usr/lib/postgresql/15/bin
[[ -x $BIN/psql ]] || BIN=$(dirname "$(command -v psql)")
UPGRADE=$ROOT/scripts/upgrade.sh
VERSIONS=(fbeabea c80a3ab 556e195)
KINDS=(c1 c2 mgm gen)

work=$(mktemp -d)
failures=0
created=()
cleanup() {
  for d in "${created[@]}"; do drop_db "$d"; done
  rm -rf "$work"
}
trap cleanup EXIT

q() { PGOPTIONS='-c client_min_messages=warning' "$BIN/psql" -X -q -w -v ON_ERROR_STOP=1 -h "$HOST" -p "$PORT" -U "$DBUSER" "$@"; }
qa() { q -d postgres "$@"; }
drop_db() { qa -v d="$1" <<<'drop database if exists :"d" with (force);' >/dev/null 2>&1; }
fail() {
  printf 'FAIL: %s\n' "$*"
  failures=$((failures + 1))
}
pass() { printf 'PASS: %s\n' "$*"; }
# expect_in TEXT PATTERN WHAT
expect_in() { if [[ $1 == *$2* ]]; then pass "$3"; else fail "$3: '$2' not in: $1"; fi; }

folder_of() {
  case $1 in c1 | c2) printf 'company\n' ;; *) printf '%s\n' "$1" ;; esac
}

# load DB DIR...: the folders' SQL files in the order of their numbers, one
# transaction a file on one session, as the builds of every version did.
load() {
  local db=$1 d f
  shift
  for d in "$@"; do
    find "$d" -maxdepth 1 -type f -name '*.sql' -printf '%f\n' | LC_ALL=C sort -t_ -k1,1n -k1 \
      | while IFS= read -r f; do printf 'begin;\n\\i %s/%s\ncommit;\ndiscard all;\n' "$d" "$f"; done
  done | q -d "$db" -f - >/dev/null
}

# build NAME KIND DBDIR: a database as the version of DBDIR built it, demo
# included. The second company is the first one's files then db/company2's:
# a copy of the first company (NAME with c1 for c2, built first) with
# db/company2's files on top. Kept as a template.
build() {
  local name=$1 kind=$2 dir=$3 tmp=${1}__new
  drop_db "$tmp"
  case $kind in
    c1) qa -v d="$tmp" <<<'create database :"d" template template0;' >/dev/null && load "$tmp" "$dir/company" ;;
    c2) qa -v d="$tmp" -v t="${name%_c2}_c1" <<<'create database :"d" template :"t" strategy file_copy;' >/dev/null \
          && load "$tmp" "$dir/company2" ;;
    *) qa -v d="$tmp" <<<'create database :"d" template template0;' >/dev/null && load "$tmp" "$dir/$kind" ;;
  esac || { drop_db "$tmp"; return 1; }
  qa -v d="$tmp" -v n="$name" <<'SQL' >/dev/null
alter database :"d" rename to :"n";
alter database :"n" with is_template true;
SQL
}

# build_version PREFIX DBDIR: the four databases of a version.
build_version() {
  local prefix=$1 dir=$2 k pids=()
  for k in mgm gen; do
    exists "${prefix}_$k" && continue
    (build "${prefix}_$k" "$k" "$dir" || echo "cannot build ${prefix}_$k") &
    pids+=($!)
  done
  for k in c1 c2; do
    exists "${prefix}_$k" && continue
    build "${prefix}_$k" "$k" "$dir" || echo "cannot build ${prefix}_$k"
  done
  for p in "${pids[@]}"; do wait "$p"; done
}

clone() { # clone NEW TEMPLATE
  drop_db "$1"
  qa -v d="$1" -v t="$2" <<<'create database :"d" template :"t" strategy file_copy;' >/dev/null
  created+=("$1")
}

exists() { [[ $(qa -At -v d="$1" <<<"select count(*) from pg_database where datname = :'d'") == 1 ]]; }

# The normalised schema of a database, the demo's own functions (o_demo_*,
# functions the demo's files make to build their rows) left out.
schema() {
  "$BIN/pg_dump" -w -s --no-owner --no-privileges -h "$HOST" -p "$PORT" -U "$DBUSER" "$1" \
    | python3 "$ROOT/tests/db/schema_normal.py" \
    | awk '/^== / { skip = ($0 ~ /^== FUNCTION public\.o_demo_/) } !skip'
}

# Row count and checksum of every table of OLD, read over OLD's columns
# (a column an upgrade adds is not among them), in database DB.
sums() {
  local db=$1 old=$2
  q -d "$old" -At <<'SQL' >"$work/sums.sql"
select format('select %L || '' '' || count(*) || '' '' || coalesce(md5(string_agg(md5(r), '''' order by md5(r))), ''-'') from (select (%s)::text as r from %I) x;',
              c.relname, string_agg(format('%I', a.attname), ', ' order by a.attnum), c.relname)
  from pg_class c join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
 where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
 group by c.relname order by c.relname;
SQL
  q -d "$db" -At -f "$work/sums.sql"
}

# rows DB OLD TABLE: the md5 of each row of TABLE in DB over OLD's columns, sorted.
rows() {
  local cols
  cols=$(q -d "$2" -At -v t="$3" <<'SQL'
select string_agg(format('%I', attname), ', ' order by attnum) from pg_attribute
 where attrelid = to_regclass(:'t') and attnum > 0 and not attisdropped;
SQL
  )
  [[ -n $cols ]] || return 0
  q -d "$1" -At -c "select md5(($cols)::text) from $3" | LC_ALL=C sort
}

# ---------------------------------------------------------------------------
# The old versions' db/ folders and databases, and a new build of this one.

fixture_hash=$(cat "$FIX"/* | sha256sum | cut -c1-10)
mkdir -p "$work/fbeabea"
xz -dc "$FIX/db-fbeabea.tar.xz" | tar -x -C "$work/fbeabea"
for v in c80a3ab 556e195; do
  cp -r "$work/fbeabea" "$work/$v"
  (cd "$work/$v" && xz -dc "$FIX/db-$v-from-fbeabea.patch.xz" | git apply -p1 --unsafe-paths) \
    || { fail "the fixture of $v does not apply"; exit 1; }
done

pids=()
for v in "${VERSIONS[@]}"; do
  build_version "yrk_old_${v}_${fixture_hash}" "$work/$v/db" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
printf '(the old versions built: %d s)\n' "$SECONDS"
# Those of other fixtures go.
qa -At -v f="$fixture_hash" <<'SQL' | while IFS= read -r d; do
select datname from pg_database
 where datname ~ '^yrk_old_' and datname !~ ('^yrk_old_[0-9a-z]+_' || :'f' || '_');
SQL
  qa -v d="$d" <<<'alter database :"d" with is_template false; drop database :"d";' >/dev/null 2>&1
done

# The new build the upgraded databases are compared with: the reference
# database the upgrades built from this version's files (the demo's left out:
# its files add rows, and the functions o_demo_* the comparison leaves out).
# A view made again from its stored definition, as the upgrade makes the
# logic again, is written back with other parentheses and casts than one made
# from its source text (the same view: PostgreSQL keeps the parsed query, not
# the text). So the new build has its logic made again by the upgrade too;
# its tables, columns, constraints and indexes stay as its files made them.
canonical() { # canonical KIND
  local k=$1 db=yrk_canon_$1 ref
  ref=$(qa -At -v re="^yrk_ref_$(folder_of "$k")_[0-9a-f]{12}\$" <<<"select datname from pg_database where datname ~ :'re'")
  [[ -n $ref ]] || { fail "no reference database of $k"; return 1; }
  clone "$db" "$ref"
  q -d "$db" -c "update versiune_baza set logica = 'x'" >/dev/null
  "$UPGRADE" --no-backup --reference "$ref" "$HOST" "$PORT" "$DBUSER" "$db" >"$work/$db.out" 2>&1 \
    || { cat "$work/$db.out"; fail "the new $k: its logic cannot be made again"; return 1; }
  schema "$db" >"$work/new_$k.schema" 2>/dev/null
  drop_db "$db"
}

# ---------------------------------------------------------------------------
# Upgraded equals new

# check_upgraded DB OLD KIND WHAT: the upgraded DB against the new build and
# against OLD, the database it was before.
check_upgraded() {
  local db=$1 old=$2 kind=$3 what=$4 transformed
  schema "$db" >"$work/$db.schema"
  if diff -u "$work/new_$kind.schema" "$work/$db.schema" >"$work/$db.diff"; then
    pass "$what: the schema equals a new build's"
  else
    fail "$what: the schema differs from a new build's (- new, + upgraded):"
    head -n 80 "$work/$db.diff"
  fi
  # Every row kept but in the tables a step applied says it transforms.
  transformed=$(q -d "$db" -At -c "select pas from pas_aplicat where mod = 'actualizare'" | while IFS= read -r s; do
    sed -n 's/^-- Transforms: \([a-z_0-9, ]*\)\..*/\1/p' "$ROOT/db/$(folder_of "$kind")/steps/$s.sql"
  done | tr ',' '\n' | tr -d ' ' | sort -u)
  # A table whose existing values a step rewrites (a value the new version
  # reads, filled or rounded) keeps its rows in number, not their values.
  local rewritten
  rewritten=$(q -d "$db" -At -c "select pas from pas_aplicat where mod = 'actualizare'" | while IFS= read -r s; do
    sed -n 's/^-- Rewrites: \([a-z_0-9, ]*\)\..*/\1/p' "$ROOT/db/$(folder_of "$kind")/steps/$s.sql"
  done | tr ',' '\n' | tr -d ' ' | sort -u)
  sums "$old" "$old" >"$work/$db.before"
  sums "$db" "$old" >"$work/$db.after"
  local bad
  bad=$(join -j1 <(sort "$work/$db.before") <(sort "$work/$db.after") -a1 -a2 -o 0,1.2,1.3,2.2,2.3 -e '?' \
    | awk -v t="$transformed" 'BEGIN { n = split(t, a, "\n"); for (i = 1; i <= n; i++) skip[a[i]] = 1 }
           skip[$1] { next }
           $2 != $4 || $3 != $5 { print $1 ": " $2 " rows " $3 " before, " $4 " rows " $5 " after" }')
  # A table a step transforms keeps every row it had, read over its old
  # columns (a step fills a new column, or adds rows).
  local t
  for t in $transformed; do
    if grep -qx "$t" <<<"$rewritten"; then
      local n_old n_new
      n_old=$(q -d "$old" -At -c "select count(*) from $t")
      n_new=$(q -d "$db" -At -c "select count(*) from $t")
      ((n_new >= n_old)) || bad+="$t: $n_old rows before, $n_new after"
      continue
    fi
    bad+=$(LC_ALL=C comm -23 <(rows "$old" "$old" "$t") <(rows "$db" "$old" "$t") | sed "s/^/$t: row gone or changed: /" | head -n 3)
  done
  if [[ -z $bad ]]; then
    pass "$what: every row kept (tables its steps transform: every old row kept: ${transformed//$'\n'/ })"
  else
    fail "$what: rows changed:"
    printf '%s\n' "$bad" | head -n 20
  fi
  if [[ $kind == c1 || $kind == c2 ]]; then
    local broken
    broken=$(q -d "$db" -At -c 'select nume from o_invariante_incalcate()' 2>&1)
    if [[ -z $broken ]]; then pass "$what: the truths hold"; else fail "$what: truths broken: $broken"; fi
    if out=$("$PROBE" "$HOST" "$PORT" "$DBUSER" "$PGPASSWORD" "$db"); then
      pass "$what: the program's start-up check accepts it"
    else
      fail "$what: the program's start-up check refuses it: $out"
    fi
  else
    if out=$("$PROBE" "$HOST" "$PORT" "$DBUSER" "$PGPASSWORD" "$db" "$kind"); then
      pass "$what: it records this version"
    else
      fail "$what: it does not record this version: $out"
    fi
  fi
}

upgrade_all() { # upgrade_all VERSION: its four databases, side by side
  local v=$1 k db opts pids=()
  for k in "${KINDS[@]}"; do
    db=yrk_up_${v}_$k
    clone "$db" "yrk_old_${v}_${fixture_hash}_$k"
    opts=(--no-backup)
    [[ $k == c2 ]] && opts+=(--second-company)
    "$UPGRADE" "${opts[@]}" "$HOST" "$PORT" "$DBUSER" "$db" >"$work/$db.out" 2>&1 &
    pids+=($!)
  done
  for k in "${!KINDS[@]}"; do
    db=yrk_up_${v}_${KINDS[$k]}
    if wait "${pids[$k]}"; then
      pass "$v ${KINDS[$k]}: upgraded"
    else
      fail "$v ${KINDS[$k]}: the upgrade failed:"
      cat "$work/$db.out"
    fi
  done
}

for v in "${VERSIONS[@]}"; do
  upgrade_all "$v"
  if [[ $v == "${VERSIONS[0]}" ]]; then
    for k in c1 mgm gen; do canonical "$k" || exit 1; done
    # The second company is built from the first one's files (and demo rows).
    cp "$work/new_c1.schema" "$work/new_c2.schema"
  fi
  for k in "${KINDS[@]}"; do
    check_upgraded "yrk_up_${v}_$k" "yrk_old_${v}_${fixture_hash}_$k" "$k" "$v $k"
  done
done

printf '(upgraded and compared: %d s)\n' "$SECONDS"

# What the upgrade says it does, for the administrator.
out=$(cat "$work/yrk_up_fbeabea_c1.out")
expect_in "$out" "no record of its version: structure of version fbeabea" "fbeabea c1: the version recognised"
expect_in "$out" "Step company/0003_sens_partener: The side of the partner's account" "fbeabea c1: each step named"
[[ $out != *0002_taxare_inversa* ]] && pass "fbeabea c1: a step its structure holds is not applied again" \
  || fail "fbeabea c1: step 0002 applied again: $out"

# ---------------------------------------------------------------------------
# A second run changes nothing

db=yrk_up_fbeabea_c1
sums "$db" "$db" >"$work/second.before"
out=$("$UPGRADE" "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
expect_in "$out" "It is up to date: nothing to do." "a second run: nothing to do"
sums "$db" "$db" >"$work/second.after"
schema "$db" >"$work/second.schema"
if cmp -s "$work/second.before" "$work/second.after" && cmp -s "$work/$db.schema" "$work/second.schema"; then
  pass "a second run: rows and schema unchanged"
else
  fail "a second run changed the database"
fi

# ---------------------------------------------------------------------------
# A step failing halfway, then mended

cp -r "$ROOT/db" "$work/db-step"
cat >"$work/db-step/company/steps/9999_zz_test.sql" <<'SQL'
-- A step of the test: a change of a row, then a failure.
update eu set eu_sediu = 'Sediu de test';
select 1 / 0;
SQL
db=yrk_step_fbeabea
clone "$db" "yrk_old_fbeabea_${fixture_hash}_c1"
out=$(YRK_UPGRADE_DB_DIR=$work/db-step "$UPGRADE" --no-backup "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
status=$?
((status != 0)) && pass "a failing step: the upgrade exits non-zero" || fail "a failing step: exit status 0"
expect_in "$out" "step company/9999_zz_test failed and was rolled back. The server said: " "a failing step: named"
expect_in "$out" "division by zero" "a failing step: the server's reason given"
steps=$(cd "$ROOT/db/company/steps" && ls [0-9][0-9][0-9][0-9]_*.sql | LC_ALL=C sort | sed 's/\.sql$//')
expect_in "$out" "$db is at step company/$(tail -n 1 <<<"$steps")" "a failing step: the last whole step named"
held=$(q -d "$db" -At -c "select string_agg(pas, ' ' order by pas collate \"C\") from pas_aplicat" \
  -c "select count(*) from eu where eu_sediu = 'Sediu de test'")
[[ $held == "$(tr '\n' ' ' <<<"$steps" | sed 's/ $//')"$'\n0' ]] \
  && pass "a failing step: the database holds the steps before it, nothing of it" \
  || fail "a failing step: the database holds: $held"
sed -i 's|^select 1 / 0;|select 1;|' "$work/db-step/company/steps/9999_zz_test.sql"
out=$(YRK_UPGRADE_DB_DIR=$work/db-step "$UPGRADE" --no-backup "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
status=$?
held=$(q -d "$db" -At -c "select string_agg(pas || ':' || mod, ' ' order by pas) from pas_aplicat" \
  -c "select count(*) from eu where eu_sediu = 'Sediu de test'")
((status == 0)) && [[ $(grep -c '^Step ' <<<"$out") == 1 && $held == *'9999_zz_test:actualizare'$'\n1' ]] \
  && pass "a failing step mended: the next run applies it alone and finishes" \
  || fail "a failing step mended: status $status, holds $held: $out"

# ---------------------------------------------------------------------------
# Dry run, backup, bad input

db=yrk_bad_dry
clone "$db" "yrk_old_fbeabea_${fixture_hash}_c1"
before=$(sums "$db" "$db"; schema "$db" | sha256sum)
out=$("$UPGRADE" --dry-run "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
expect_in "$out" "Dry run: nothing is changed." "dry run: says so"
expect_in "$out" "apply step company/0003_sens_partener" "dry run: names the steps"
[[ $(sums "$db" "$db"; schema "$db" | sha256sum) == "$before" ]] && pass "dry run: nothing written" \
  || fail "dry run: the database changed"

# A backup that cannot be written: nothing starts.
out=$("$UPGRADE" --backup-dir /proc/no-such-folder "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
expect_in "$out" "cannot write the backup into /proc/no-such-folder" "backup cannot be written: refused"
[[ $(sums "$db" "$db"; schema "$db" | sha256sum) == "$before" ]] && pass "backup cannot be written: nothing written" \
  || fail "backup cannot be written: the database changed"

# A table held by a clerk's open transaction: named, nothing written.
fifo=$work/clerk
mkfifo "$fifo"
q -d "$db" <"$fifo" >/dev/null 2>&1 &
clerk=$!
exec 7>"$fifo"
printf "set application_name = 'furnizor';\nbegin;\nlock table doc in access share mode;\nselect pg_sleep(60);\n" >&7
for _ in {1..50}; do
  [[ $(q -d "$db" -At -c "select count(*) from pg_locks l join pg_class c on c.oid = l.relation where c.relname = 'doc' and l.granted and l.pid <> pg_backend_pid()") != 0 ]] && break
  sleep 0.1
done
out=$("$UPGRADE" --lock-wait 1 --backup-dir "$work" "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
status=$?
((status != 0)) && pass "a table held: the upgrade exits non-zero" || fail "a table held: exit status 0"
expect_in "$out" "could not be taken within 1 s; nothing was changed" "a table held: refused in time"
expect_in "$out" "program furnizor" "a table held: the clerk's session named"
expect_in "$out" "holding doc" "a table held: the table named"
exec 7>&-
qa -v d="$db" <<<"select pg_terminate_backend(pid) from pg_stat_activity where datname = :'d' and application_name = 'furnizor';" >/dev/null
wait "$clerk" 2>/dev/null
[[ $(sums "$db" "$db"; schema "$db" | sha256sum) == "$before" ]] && pass "a table held: nothing written" \
  || fail "a table held: the database changed"
ls "$work"/*.dump >/dev/null 2>&1 && fail "a table held: a backup was written" || true

# With the backup: its file named, and it holds the database.
out=$("$UPGRADE" --backup-dir "$work/backup" "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
file=$(sed -n "s/^Backup of $db into //p" <<<"$out")
if [[ -n $file && -s $file ]] && "$BIN/pg_restore" -l "$file" >"$work/backup.toc" \
  && grep -q 'TABLE DATA public doc ' "$work/backup.toc"; then
  pass "backup: written first and named"
else
  fail "backup: none named or readable: $out"
fi

# Not one of the program's databases.
db=yrk_bad_empty
drop_db "$db"
qa -v d="$db" <<<'create database :"d"' >/dev/null
created+=("$db")
out=$("$UPGRADE" --no-backup "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
status=$?
expect_in "$out" "is not one of the program's databases" "an empty database: refused"
((status != 0)) && [[ $(q -d "$db" -At -c "select count(*) from pg_class where relnamespace = 'public'::regnamespace") == 0 ]] \
  && pass "an empty database: nothing written" || fail "an empty database: status $status, or written"

out=$(PGPASSWORD=wrong "$UPGRADE" --no-backup "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
expect_in "$out" "refused the login $DBUSER (wrong or missing password" "a wrong password: said so"
out=$("$UPGRADE" --no-backup 127.0.0.1 1 "$DBUSER" "$db" 2>&1)
expect_in "$out" "cannot reach the server 127.0.0.1:1" "no server: said so"

if ((failures)); then
  printf '%d check(s) failed\n' "$failures"
  exit 1
fi
printf 'All checks passed (%d s)\n' "$SECONDS"
