#!/usr/bin/env bash
# Upgrading in place (scripts/upgrade.sh) the databases the heads of the last
# three rounds built, with their demo: each upgraded database has the schema
# of a new build of this version, keeps every row no step transforms, keeps
# the company's truths and passes the program's own start-up check; each old
# head's first company dumped and restored (custom format and plain SQL)
# upgrades as the original. Then: a second run changes nothing; a step failing
# halfway, or its session killed, leaves nothing of the upgrade and the next
# run finishes it; the company's own objects are kept and working, and one a
# step would break is refused before anything changes; two upgrades of one
# database at once; a login that is no superuser; an upgraded database
# restored and upgraded to a next version, its reference found half-built and
# inconsistent and built again; the backup private; the issuers without a
# report password named; and bad input (not the program's database, a
# half-restored dump, a wrong password, no server, a table held by a clerk, a
# backup that cannot be written) is refused with nothing written.
#
#   tst_upgrade.sh PROBE   (PROBE: the yrk_dbversion_probe program)
#
# The server is the tests' (YRK_TEST_PGHOST, _PGPORT, _PGUSER, _PGPASSWORD).
# The old versions' db/ folders are fixtures (a clone may be shallow): the
# tree of fbeabea and the differences of the two others from it. Each old
# database is built once and kept as a template, named after the hash of the
# files it is built from (versions whose folder is the same share it); a run
# clones them.
#
# Where the time goes is the server's and the processes' start: a session
# costs a server process and a login, so each database is read in one or two
# sessions; the upgrades share their reference's logic (YRK_UPGRADE_CACHE);
# the independent parts run side by side, YRK_UPGRADE_TEST_JOBS at a time (4).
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
JOBS=${YRK_UPGRADE_TEST_JOBS:-4}

declare -A ref=()
work=$(mktemp -d)
: >"$work/failed"
: >"$work/created"
cleanup() {
  local d
  # Side by side: each drop waits for a checkpoint of the server.
  while IFS= read -r d; do
    while (($(jobs -rp | wc -l) >= 8)); do wait -n; done
    drop_db "$d" &
  done <"$work/created"
  wait
  # The reference databases of the test's own copies of db/ go; those of
  # this checkout's db/ stay for the next run.
  if [[ -n ${ref[c1]:-} ]]; then
    qa -At -v keep="${ref[c1]} ${ref[mgm]:-} ${ref[gen]:-}" <<'SQL' | while IFS= read -r d; do drop_db "$d"; done
select datname from pg_database
 where datname ~ '^yrk_ref_' and datname <> all (string_to_array(:'keep', ' '));
SQL
  fi
  qa <<<"drop role if exists yrk_upgrade_test;" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 0700 "$work/cache"
export YRK_UPGRADE_CACHE=$work/cache

q() { PGOPTIONS='-c client_min_messages=warning' "$BIN/psql" -X -q -w -v ON_ERROR_STOP=1 -h "$HOST" -p "$PORT" -U "$DBUSER" "$@"; }
qa() { q -d postgres "$@"; }
drop_db() { qa -v d="$1" <<<'drop database if exists :"d" with (force);' >/dev/null 2>&1; }
# Failures are counted in a file: the checks run in jobs of their own.
fail() {
  printf 'FAIL: %s\n' "$*"
  printf 'x\n' >>"$work/failed"
}
pass() { printf 'PASS: %s\n' "$*"; }
# expect_in TEXT PATTERN WHAT
expect_in() { if [[ $1 == *$2* ]]; then pass "$3"; else fail "$3: '$2' not in: $1"; fi; }
phase() { printf '(%s: %d s)\n' "$1" "$SECONDS"; }

# spawn LOG COMMAND...: COMMAND in the background, its output into LOG, with
# at most JOBS of them running.
spawn() {
  local log=$1
  shift
  while (($(jobs -rp | wc -l) >= JOBS)); do wait -n; done
  "$@" >"$log" 2>&1 &
}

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

# build NAME KIND DBDIR [C1]: a database as the version of DBDIR built it,
# demo included. The second company is the first one's files then
# db/company2's: a copy of the first company (C1, built first) with
# db/company2's files on top. Kept as a template.
build() {
  local name=$1 kind=$2 dir=$3 c1=${4:-} tmp=${1}__new
  drop_db "$tmp"
  case $kind in
    c1) qa -v d="$tmp" <<<'create database :"d" template template0;' >/dev/null && load "$tmp" "$dir/company" ;;
    c2) qa -v d="$tmp" -v t="$c1" <<<'create database :"d" template :"t" strategy file_copy;' >/dev/null \
          && load "$tmp" "$dir/company2" ;;
    *) qa -v d="$tmp" <<<'create database :"d" template template0;' >/dev/null && load "$tmp" "$dir/$kind" ;;
  esac || { drop_db "$tmp"; echo "cannot build $name"; return 1; }
  qa -v d="$tmp" -v n="$name" <<'SQL' >/dev/null
alter database :"d" rename to :"n";
alter database :"n" with is_template true;
SQL
}

# ---------------------------------------------------------------------------
# The old versions' db/ folders and databases

mkdir -p "$work/fbeabea"
xz -dc "$FIX/db-fbeabea.tar.xz" | tar -x -C "$work/fbeabea"
for v in c80a3ab 556e195; do
  cp -r "$work/fbeabea" "$work/$v"
  (cd "$work/$v" && xz -dc "$FIX/db-$v-from-fbeabea.patch.xz" | git apply -p1 --unsafe-paths) \
    || { fail "the fixture of $v does not apply"; exit 1; }
done

# olddb[VERSION_KIND]: the name of the old database, after the fixtures' hash
# (and the way this test builds) and the first version whose files of it are
# the same (the group's and the general database's did not change).
fixture_hash=$( { cat "$FIX"/*; sed -n '/^load() {/,/^}/p; /^build() {/,/^}/p' "${BASH_SOURCE[0]}"; } | sha256sum | cut -c1-10)
declare -A file_sums=() olddb=()
while read -r sum path; do
  path=${path#./}
  file_sums[${path%%/*}]+="${path#*/} $sum"$'\n'
done < <(cd "$work" && find . -path './*/db/*' -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
# files_of VERSION KIND: the lines of the files the database is built from.
files_of() {
  local k=$2 re
  case $k in c1) re='^db/company/' ;; c2) re='^db/company2?/' ;; *) re="^db/$k/" ;; esac
  grep -E "$re" <<<"${file_sums[$1]}"
}
for k in "${KINDS[@]}"; do
  declare -A seen=()
  for v in "${VERSIONS[@]}"; do
    f=$(files_of "$v" "$k")
    [[ -n ${seen[$f]:-} ]] || seen[$f]=$v
    olddb[${v}_$k]=yrk_old_${fixture_hash}_${seen[$f]}_$k
  done
  unset seen
done
existing=$(qa -At <<<"select datname from pg_database where datname ~ '^yrk_old_'")
has_db() { grep -qx "$1" <<<"$existing"; }

# Each old database not yet on the server, side by side: the second
# companies after the first ones.
declare -A started=()
for pass_kinds in 'c1 mgm gen' c2; do
  for v in "${VERSIONS[@]}"; do
    for k in $pass_kinds; do
      name=${olddb[${v}_$k]}
      [[ -n ${started[$name]:-} ]] && continue
      started[$name]=1
      has_db "$name" || build "$name" "$k" "$work/$v/db" "${olddb[${v}_c1]}" &
    done
  done
  wait
done
phase "the old versions built"
# Those of other fixtures go.
wanted=$(printf '%s\n' "${olddb[@]}" | sort -u)
while IFS= read -r d; do
  [[ -n $d ]] && ! grep -qx "$d" <<<"$wanted" \
    && qa -v d="$d" <<<'alter database :"d" with is_template false; drop database :"d" with (force);' >/dev/null 2>&1
done < <(qa -At <<<"select datname from pg_database where datname ~ '^yrk_old_'")

# clone NEW TEMPLATE [NEW TEMPLATE]...: on one session.
clone() {
  while (($#)); do
    printf '%s\n' "$1" >>"$work/created"
    printf 'drop database if exists "%s" with (force);\ncreate database "%s" template "%s" strategy file_copy;\n' "$1" "$1" "$2"
    shift 2
  done | qa -f - >/dev/null
}

# ---------------------------------------------------------------------------
# Every clone an old database gives is made first: nobody may be connected to
# a template while it is copied, and the checks read the old databases.

fb_c1=${olddb[fbeabea_c1]}
pairs=(yrk_step_fbeabea "$fb_c1" yrk_bad_dry "$fb_c1" yrk_co_fbeabea "$fb_c1" yrk_twice "$fb_c1" yrk_np "$fb_c1"
  yrk_np_refused "$fb_c1")
for v in "${VERSIONS[@]}"; do
  for k in "${KINDS[@]}"; do pairs+=("yrk_up_${v}_$k" "${olddb[${v}_$k]}"); done
done
clone "${pairs[@]}"

# upgrade_one DB OPTION...: its exit status into DB.rc.
upgrade_one() {
  local db=$1
  shift
  "$UPGRADE" "$@" "$HOST" "$PORT" "$DBUSER" "$db"
  echo $? >"$work/$db.rc"
}

# A database moved by a dump and a restore is the same database: each old
# head's first company (those of c80a3ab and 556e195 are one) dumped and
# restored, in the custom format (pg_restore) and as plain SQL (psql), then
# upgraded as the others.
RESTORED=(fbeabea c80a3ab)
restore_upgrade() { # restore_upgrade VERSION FORMAT
  local v=$1 fmt=$2 db=yrk_rs${2}_$1 old=${olddb[${1}_c1]}
  qa -v d="$db" <<<'create database :"d" template template0;' >/dev/null
  if [[ $fmt == fc ]]; then
    "$BIN/pg_dump" -w -Fc -h "$HOST" -p "$PORT" -U "$DBUSER" -f "$work/$db.dump" "$old" \
      && "$BIN/pg_restore" -w -h "$HOST" -p "$PORT" -U "$DBUSER" -d "$db" "$work/$db.dump"
  else
    "$BIN/pg_dump" -w -h "$HOST" -p "$PORT" -U "$DBUSER" "$old" | q -d "$db" -f - >/dev/null
  fi || echo "the restore of $old failed"
  upgrade_one "$db" --no-backup --keep-reference
}
for v in "${RESTORED[@]}"; do
  for fmt in fc sql; do printf '%s\n' "yrk_rs${fmt}_$v" >>"$work/created"; done
done

# The company's own objects, added to an old database before its upgrade:
# views over a table and over a program's view, a function and a trigger on
# the partners, a table referring to them, a column, an index, a sequence.
q -d yrk_co_fbeabea >/dev/null <<'SQL'
create view firma_u_facturi_luna as
    select date_trunc('month', data_doc) as luna, count(*) as facturi from doc group by 1;
comment on view firma_u_facturi_luna is 'Facturile pe luna';
create view firma_stoc as select count(*) as pozitii from doc_poz_stoc;
create function firma_cod_mare() returns trigger language plpgsql as $$
begin
    new.cod_partener := upper(new.cod_partener);
    return new;
end;
$$;
create trigger firma_cod_mare_trg before insert or update on partener
    for each row execute function firma_cod_mare();
create table firma_contact (
    id serial primary key,
    partener varchar(100) not null references partener (partener),
    nume text
);
insert into firma_contact (partener, nume) select partener, 'contact ' || partener from partener;
alter table partener add column firma_nota text;
update partener set firma_nota = 'nota ' || partener;
create index firma_partener_nota_idx on partener (firma_nota);
create sequence firma_numar_seq;
SQL

# The upgrades, side by side; the first company of fbeabea is backed up
# first, as an administrator's upgrade is.
for v in "${RESTORED[@]}"; do
  for fmt in fc sql; do spawn "$work/yrk_rs${fmt}_$v.out" restore_upgrade "$v" "$fmt"; done
done
spawn "$work/yrk_co_fbeabea.out" upgrade_one yrk_co_fbeabea --no-backup --keep-reference
for v in "${VERSIONS[@]}"; do
  for k in "${KINDS[@]}"; do
    db=yrk_up_${v}_$k
    opts=(--no-backup --keep-reference)
    [[ $v == fbeabea && $k == c1 ]] && opts=(--keep-reference --backup-dir "$work/backup")
    [[ $k == c2 ]] && opts+=(--second-company)
    spawn "$work/$db.out" upgrade_one "$db" "${opts[@]}"
  done
done
wait
phase "upgraded"

# ---------------------------------------------------------------------------
# Upgraded equals new

# raw_schema DB FILE: the schema-only dump, normalised later all at once
# (tests/db/schema_normal.py).
raw_schema() {
  "$BIN/pg_dump" -w -s --no-owner --no-privileges -h "$HOST" -p "$PORT" -U "$DBUSER" "$1" >"$2"
}
# state DB: every table's row count and checksum over its columns, and the
# hash of the schema-only dump: what a refused upgrade must leave as it was.
state() {
  q -d "$1" -At <<'SQL'
select format('select %L || '' '' || count(*) || '' '' || coalesce(md5(string_agg(md5(r), '''' order by md5(r))), ''-'') from (select (%s)::text as r from %I) x;',
              c.relname, string_agg(format('%I', a.attname), ', ' order by a.attnum), c.relname)
  from pg_class c join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
 where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
 group by c.relname order by c.relname \gexec
SQL
  "$BIN/pg_dump" -w -s --no-owner --no-privileges -h "$HOST" -p "$PORT" -U "$DBUSER" "$1" \
    | grep -v '^\\\(un\)\{0,1\}restrict ' | sha256sum
}

# The tables each step says it transforms (-- Transforms: a, b.) and
# rewrites (-- Rewrites: a.), per folder: lines "step table".
declare -A transforms=() rewrites=() candidates=()
for f in company mgm gen; do
  for s in "$ROOT/db/$f/steps"/[0-9][0-9][0-9][0-9]_*.sql; do
    [[ -f $s ]] || continue
    n=${s##*/}
    n=${n%.sql}
    while IFS= read -r line; do
      if [[ $line =~ ^--\ Transforms:\ ([a-z_0-9,\ ]*)\. ]]; then
        for t in ${BASH_REMATCH[1]//,/ }; do
          transforms[$f]+="$n $t"$'\n'
          candidates[$f]+=" $t"
        done
      elif [[ $line =~ ^--\ Rewrites:\ ([a-z_0-9,\ ]*)\. ]]; then
        for t in ${BASH_REMATCH[1]//,/ }; do rewrites[$f]+="$n $t"$'\n'; done
      fi
    done <"$s"
  done
done

# check_upgraded DB OLD KIND WHAT: the upgraded DB against OLD, the database
# it was before: its rows, its truths, the program's check. Its schema is
# dumped here and compared with the new build's at the end.
check_upgraded() {
  local db=$1 old=$2 kind=$3 what=$4 folder t
  folder=$(folder_of "$kind")
  if [[ $(<"$work/$db.rc") == 0 ]]; then
    pass "$what: upgraded"
  else
    fail "$what: the upgrade failed:"
    cat "$work/$db.out"
  fi
  raw_schema "$db" "$work/$db.raw" &
  # The tables a step may transform: their rows are read one by one.
  local cand=${candidates[$folder]:-}
  # On OLD: the queries over OLD's columns (a column an upgrade adds is not
  # among them), run there; the same queries are then run on DB. Each
  # table's row count and checksum, and each row's md5 of the tables a step
  # may transform.
  q -d "$old" -At -v cand="$cand" >"$work/$db.before" <<SQL
\\o $work/$db.queries
select format('select %L || '' '' || count(*) || '' '' || coalesce(md5(string_agg(md5(r), '''' order by md5(r))), ''-'') from (select (%s)::text as r from %I) x;',
              c.relname, string_agg(format('%I', a.attname), ', ' order by a.attnum), c.relname)
  from pg_class c join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
 where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
 group by c.relname order by c.relname;
select format('select ''row '' || %L || '' '' || md5((%s)::text) from %I;',
              c.relname, string_agg(format('%I', a.attname), ', ' order by a.attnum), c.relname)
  from pg_class c join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
 where c.relnamespace = 'public'::regnamespace and c.relkind = 'r'
   and c.relname = any (string_to_array(trim(:'cand'), ' '))
 group by c.relname order by c.relname;
\\o
\\i $work/$db.queries
SQL
  # On DB: the same queries, the steps it applied, and its truths.
  {
    printf '\\i %s\n' "$work/$db.queries"
    printf "select 'step ' || pas from pas_aplicat where mod = 'actualizare';\n"
    if [[ $kind == c1 || $kind == c2 ]]; then
      printf "select 'broken ' || nume from o_invariante_incalcate();\n"
    fi
  } | q -d "$db" -At -f - >"$work/$db.after" 2>"$work/$db.err"
  local after_status=$?

  # Every row kept but in the tables a step applied says it transforms
  # (-- Transforms:, read above): their every old row kept, read over its old
  # columns (a step fills a new column, or adds rows); or, a table whose
  # existing values a step rewrites (-- Rewrites:, a value the new version
  # reads, filled or rounded), its rows kept in number, not their values.
  # Compared in one pass: the first line out names the transformed tables.
  local result transformed bad
  result=$(awk -v tr="${transforms[$folder]:-}" -v rw="${rewrites[$folder]:-}" '
    FNR == 1 { file++ }
    $1 == "broken" { next }
    $1 == "step" { applied[$2] = 1; next }
    $1 == "row" { rows[file, $2, $3]++; md5s[$2, $3] = 1; next }
    { count[file, $1] = $2; sum[file, $1] = $3; table[$1] = 1 }
    END {
      n = split(tr, a, "\n")
      for (i = 1; i <= n; i++) if (split(a[i], p, " ") == 2 && (p[1] in applied) && !(p[2] in T)) { T[p[2]] = 1; list = list " " p[2] }
      n = split(rw, a, "\n")
      for (i = 1; i <= n; i++) if (split(a[i], p, " ") == 2 && (p[1] in applied)) R[p[2]] = 1
      print substr(list, 2)
      for (t in table) {
        b1 = ((1, t) in count) ? count[1, t] : "?"; s1 = ((1, t) in sum) ? sum[1, t] : "?"
        b2 = ((2, t) in count) ? count[2, t] : "?"; s2 = ((2, t) in sum) ? sum[2, t] : "?"
        if (t in R) { if (b2 + 0 < b1 + 0) print t ": " b1 " rows before, " b2 " after"; continue }
        if (t in T) continue
        if (b1 != b2 || s1 != s2) print t ": " b1 " rows " s1 " before, " b2 " rows " s2 " after"
      }
      for (k in md5s) {
        split(k, p, SUBSEP)
        if (!(p[1] in T) || (p[1] in R)) continue
        gone = rows[1, p[1], p[2]] - rows[2, p[1], p[2]]
        for (i = 0; i < gone && shown[p[1]] < 3; i++) { print p[1] ": row gone or changed: " p[2]; shown[p[1]]++ }
      }
    }' "$work/$db.before" "$work/$db.after")
  transformed=${result%%$'\n'*}
  bad=''
  [[ $result == *$'\n'* ]] && bad=${result#*$'\n'}
  if ((after_status != 0)); then
    fail "$what: cannot be read: $(<"$work/$db.err")"
  elif [[ -z $bad ]]; then
    pass "$what: every row kept (tables its steps transform: $transformed)"
  else
    fail "$what: rows changed:"
    printf '%s\n' "$bad" | head -n 20
  fi
  if [[ $kind == c1 || $kind == c2 ]]; then
    local broken
    broken=$(sed -n 's/^broken //p' "$work/$db.after")
    if ((after_status == 0)) && [[ -z $broken ]]; then pass "$what: the truths hold"; else fail "$what: truths broken: $broken"; fi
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
  wait
}

# The new build the upgraded databases are compared with: the reference
# database the upgrades built from this version's files (the demo's left out:
# its files add rows, and the functions o_demo_* the comparison leaves out).
# A view made again from its stored definition, as the upgrade makes the
# logic again, is written back with other parentheses and casts than one made
# from its source text (the same view: PostgreSQL keeps the parsed query, not
# the text). So the new build has its logic made again by the upgrade too;
# its tables, columns, constraints and indexes stay as its files made them.
canonical() { # canonical KIND (its database cloned already)
  local k=$1 db=yrk_canon_$1
  q -d "$db" -c "update versiune_baza set logica = 'x'" >/dev/null
  "$UPGRADE" --no-backup --reference "${ref[$k]}" "$HOST" "$PORT" "$DBUSER" "$db" >"$work/$db.out" 2>&1 \
    || { cat "$work/$db.out"; fail "the new $k: its logic cannot be made again"; return 1; }
  raw_schema "$db" "$work/new_$k.raw"
}
pairs=()
for k in c1 mgm gen; do
  ref[$k]=$(sed -n 's/^The reference database \(.*\) stays on the server.*/\1/p' "$work/yrk_up_fbeabea_$k.out")
  if [[ -z ${ref[$k]} ]]; then
    fail "no reference database of $k"
    exit 1
  fi
  pairs+=("yrk_canon_$k" "${ref[$k]}")
done
clone "${pairs[@]}"

# ---------------------------------------------------------------------------
# A second run changes nothing (after the first company's checks)

second_run() {
  local db=yrk_up_fbeabea_c1 out
  check_upgraded "$db" "$fb_c1" c1 "fbeabea c1"
  local before after
  before=$(state "$db")
  out=$("$UPGRADE" "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
  expect_in "$out" "It is up to date: nothing to do." "a second run: nothing to do"
  after=$(state "$db")
  if [[ $before == "$after" ]]; then
    pass "a second run: rows and schema unchanged"
  else
    fail "a second run changed the database"
  fi
}

# ---------------------------------------------------------------------------
# A step failing halfway, then mended

failing_step() {
  cp -r "$ROOT/db" "$work/db-step"
  cat >"$work/db-step/company/steps/9999_zz_test.sql" <<'SQL'
-- A step of the test: a change of a row, then a failure.
update eu set eu_sediu = 'Sediu de test';
select 1 / 0;
SQL
  local db=yrk_step_fbeabea out status before
  before=$(state "$db")
  out=$(YRK_UPGRADE_DB_DIR=$work/db-step "$UPGRADE" --no-backup --keep-reference "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
  status=$?
  ((status != 0)) && pass "a failing step: the upgrade exits non-zero" || fail "a failing step: exit status 0"
  expect_in "$out" "Upgrade stopped at step company/9999_zz_test: the server said: " "a failing step: named"
  expect_in "$out" "division by zero" "a failing step: the server's reason given"
  expect_in "$out" "$db is as it was before the upgrade" "a failing step: the database's state said"
  [[ $(state "$db") == "$before" ]] && pass "a failing step: nothing of the upgrade kept (one transaction)" \
    || fail "a failing step: the database changed"
  # The same step's session killed while it runs: said so, nothing kept.
  sed -i 's|^select 1 / 0;|select pg_sleep(60);|' "$work/db-step/company/steps/9999_zz_test.sql"
  YRK_UPGRADE_DB_DIR=$work/db-step "$UPGRADE" --no-backup --keep-reference "$HOST" "$PORT" "$DBUSER" "$db" \
    >"$work/killed.out" 2>&1 &
  local up=$! psql_pid=''
  for _ in {1..300}; do
    [[ $(q -d "$db" -At -c "select count(*) from pg_stat_activity where query = 'select pg_sleep(60);'") == 1 ]] \
      && psql_pid=$(pgrep -P "$up" -x psql) && break
    sleep 0.1
  done
  [[ -n $psql_pid ]] && kill "$psql_pid"
  wait "$up"
  status=$?
  out=$(<"$work/killed.out")
  ((status != 0)) && [[ $out == *"Upgrade stopped at step company/9999_zz_test: the session running it was ended"*"$db is as it was before the upgrade"* ]] \
    && pass "a step's session killed: said so in words" || fail "a step's session killed: status $status: $out"
  qa -v d="$db" <<<"select pg_terminate_backend(pid) from pg_stat_activity where datname = :'d' and query = 'select pg_sleep(60);';" >/dev/null
  [[ $(state "$db") == "$before" ]] && pass "a step's session killed: nothing of the upgrade kept" \
    || fail "a step's session killed: the database changed"
  sed -i 's|^select pg_sleep(60);|select 1;|' "$work/db-step/company/steps/9999_zz_test.sql"
  out=$(YRK_UPGRADE_DB_DIR=$work/db-step "$UPGRADE" --no-backup --keep-reference "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
  status=$?
  held=$(q -d "$db" -At -c "select string_agg(pas || ':' || mod, ' ' order by pas) from pas_aplicat" \
    -c "select count(*) from eu where eu_sediu = 'Sediu de test'")
  ((status == 0)) && [[ $out == *"Step company/9999_zz_test"* && $held == *'9999_zz_test:actualizare'$'\n1' ]] \
    && pass "a failing step mended: the next run applies it and finishes" \
    || fail "a failing step mended: status $status, holds $held: $out"
}

# ---------------------------------------------------------------------------
# Dry run, bad input

refused() {
  local db=yrk_bad_dry out status before
  before=$(state "$db")
  out=$("$UPGRADE" --dry-run "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
  expect_in "$out" "Dry run: nothing is changed." "dry run: says so"
  expect_in "$out" "apply step company/0003_sens_partener" "dry run: names the steps"
  [[ $(state "$db") == "$before" ]] && pass "dry run: nothing written" || fail "dry run: the database changed"

  # A backup that cannot be written: nothing starts.
  out=$("$UPGRADE" --backup-dir /proc/no-such-folder "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
  expect_in "$out" "cannot write the backup into /proc/no-such-folder" "backup cannot be written: refused"
  [[ $(state "$db") == "$before" ]] && pass "backup cannot be written: nothing written" \
    || fail "backup cannot be written: the database changed"

  # A table held by a clerk's open transaction: named, nothing written.
  local fifo=$work/clerk clerk
  mkfifo "$fifo"
  q -d "$db" <"$fifo" >/dev/null 2>&1 &
  clerk=$!
  exec 7>"$fifo"
  printf "set application_name = 'furnizor';\nbegin;\nlock table doc in access share mode;\nselect pg_sleep(60);\n" >&7
  for _ in {1..50}; do
    [[ $(q -d "$db" -At -c "select count(*) from pg_locks l join pg_class c on c.oid = l.relation where c.relname = 'doc' and l.granted and l.pid <> pg_backend_pid()") != 0 ]] && break
    sleep 0.1
  done
  mkdir -p "$work/held"
  out=$("$UPGRADE" --lock-wait 1 --backup-dir "$work/held" "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
  status=$?
  ((status != 0)) && pass "a table held: the upgrade exits non-zero" || fail "a table held: exit status 0"
  expect_in "$out" "could not be taken within 1 s; nothing was changed" "a table held: refused in time"
  expect_in "$out" "program furnizor" "a table held: the clerk's session named"
  expect_in "$out" "holding doc" "a table held: the table named"
  exec 7>&-
  qa -v d="$db" <<<"select pg_terminate_backend(pid) from pg_stat_activity where datname = :'d' and application_name = 'furnizor';" >/dev/null
  wait "$clerk" 2>/dev/null
  [[ $(state "$db") == "$before" ]] && pass "a table held: nothing written" \
    || fail "a table held: the database changed"
  ls "$work/held"/*.dump >/dev/null 2>&1 && fail "a table held: a backup was written" || true

  # The company's views over functions this version no longer has: every one
  # named, nothing changed.
  q -d "$db" >/dev/null <<'SQL'
create view firma_cota as select o_jurnal_cota_mare(current_date) as cota;
create view firma_cota_holding as select o_holding_cota_tva_standard(current_date) as cota;
SQL
  before=$(state "$db")
  out=$("$UPGRADE" --no-backup --keep-reference "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
  status=$?
  ((status != 0)) && [[ $out == *"objects of the company's own cannot stand on this version"*"the company's view firma_cota: function public.o_jurnal_cota_mare(date) does not exist"*"the company's view firma_cota_holding: "*"is as it was before the upgrade"* ]] \
    && pass "company views the new logic cannot hold: each named, refused" || fail "company views the new logic cannot hold: $status: $out"
  [[ $(state "$db") == "$before" ]] && pass "company views the new logic cannot hold: nothing changed" \
    || fail "company views the new logic cannot hold: the database changed"

  # A dump whose restore stopped midway: half of its tables.
  db=yrk_bad_half
  printf '%s\n' "$db" >>"$work/created"
  qa -v d="$db" <<<'create database :"d" template template0;' >/dev/null
  "$BIN/pg_restore" -l "$work/yrk_rsfc_fbeabea.dump" | awk '/ TABLE public / && ++n % 2 == 0 { next } { print }' >"$work/half.list"
  "$BIN/pg_restore" -w -h "$HOST" -p "$PORT" -U "$DBUSER" -d "$db" -L "$work/half.list" "$work/yrk_rsfc_fbeabea.dump" >/dev/null 2>&1
  before=$(state "$db")
  out=$("$UPGRADE" --no-backup "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
  status=$?
  ((status != 0)) && [[ $out == *"some of the program's own tables or columns were changed or are missing. Nothing was changed."* ]] \
    && [[ $(state "$db") == "$before" ]] && pass "a half-restored dump: refused, saying so, nothing written" \
    || fail "a half-restored dump: status $status: $out"

  # Not one of the program's databases.
  db=yrk_bad_empty
  drop_db "$db"
  printf '%s\n' "$db" >>"$work/created"
  qa -v d="$db" <<<'create database :"d"' >/dev/null
  out=$("$UPGRADE" --no-backup "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
  status=$?
  expect_in "$out" "is not one of the program's databases" "an empty database: refused"
  ((status != 0)) && [[ $(q -d "$db" -At -c "select count(*) from pg_class where relnamespace = 'public'::regnamespace") == 0 ]] \
    && pass "an empty database: nothing written" || fail "an empty database: status $status, or written"

  out=$(PGPASSWORD=wrong "$UPGRADE" --no-backup "$HOST" "$PORT" "$DBUSER" "$db" 2>&1)
  expect_in "$out" "refused the login $DBUSER (wrong or missing password" "a wrong password: said so"
  out=$("$UPGRADE" --no-backup 127.0.0.1 1 "$DBUSER" "$db" 2>&1)
  expect_in "$out" "cannot reach the server 127.0.0.1:1" "no server: said so"
}

# check_restored VERSION FORMAT: the restored copy upgraded as the original
# was: the same steps, the program's check; its schema is compared at the end.
# (Its rows are the original's: the dump's own business.)
check_restored() {
  local v=$1 fmt=$2 db=yrk_rs${2}_$1 what="$1 c1 restored ($2)" out
  if [[ $(<"$work/$db.rc") == 0 ]] \
    && [[ $(grep '^Step ' "$work/$db.out") == "$(grep '^Step ' "$work/yrk_up_${v}_c1.out")" ]]; then
    pass "$what: upgraded, by the same steps as the original"
  else
    fail "$what: not upgraded as the original:"
    cat "$work/$db.out"
  fi
  raw_schema "$db" "$work/$db.raw"
  if out=$("$PROBE" "$HOST" "$PORT" "$DBUSER" "$PGPASSWORD" "$db"); then
    pass "$what: the program's start-up check accepts it"
  else
    fail "$what: the program's start-up check refuses it: $out"
  fi
}

# ---------------------------------------------------------------------------
# The company's own objects, kept and working

company_objects() {
  local db=yrk_co_fbeabea out got
  out=$(<"$work/$db.out")
  if [[ $(<"$work/$db.rc") == 0 ]]; then pass "company objects: upgraded"; else fail "company objects: the upgrade failed: $out"; fi
  for o in "view firma_u_facturi_luna" "view firma_stoc" "function firma_cod_mare()" \
    "trigger firma_cod_mare_trg on partener" "table firma_contact" "column partener.firma_nota" \
    "index firma_partener_nota_idx" "sequence firma_numar_seq"; do
    [[ $out == *"Kept, the company's own: "*"$o"* ]] || fail "company objects: the output does not name $o: $out"
  done
  got=$(q -d "$db" -At <<'SQL'
select (select sum(facturi) from firma_u_facturi_luna) = (select count(*) from doc);
select (select pozitii from firma_stoc) = (select count(*) from doc_poz_stoc);
select obj_description('firma_u_facturi_luna'::regclass);
select count(*) = (select count(*) from partener) from firma_contact;
select count(*) = (select count(*) from partener) from partener where firma_nota = 'nota ' || partener;
select to_regclass('firma_partener_nota_idx') is not null and nextval('firma_numar_seq') = 1;
begin;
update partener set cod_partener = 'cod mic' where partener = (select min(partener) from partener);
select cod_partener from partener where partener = (select min(partener) from partener);
rollback;
SQL
  )
  [[ $got == $'t\nt\nFacturile pe luna\nt\nt\nt\nCOD MIC' ]] \
    && pass "company objects: each kept and working (views answer, the trigger fires, the column keeps its values)" \
    || fail "company objects: after the upgrade: $got"
  # Then the next version (next_version below) drops a column a company
  # view reads: refused before anything changes, the view named.
  local status
  q -d yrk_co_fbeabea -c 'create view firma_obs as select partener, partener_obs from partener' >/dev/null
  before=$(state yrk_co_fbeabea)
  while [[ ! -f $work/db-next/ready ]]; do sleep 0.2; done
  out=$(YRK_UPGRADE_DB_DIR=$work/db-next "$UPGRADE" --no-backup --keep-reference "$HOST" "$PORT" "$DBUSER" yrk_co_fbeabea 2>&1)
  status=$?
  ((status != 0)) && [[ $out == *"Upgrade stopped at step company/0099_zz_test_drop"*"firma_obs"*"the company's own, read what the step removes"* ]] \
    && pass "a company view reading a column a step drops: refused, named" \
    || fail "a company view reading a column a step drops: status $status: $out"
  [[ $(state yrk_co_fbeabea) == "$before" ]] && pass "a company view reading a column a step drops: nothing changed" \
    || fail "a company view reading a column a step drops: the database changed"
}

# Two upgrades of one database at once: one runs; the other says another
# runs (or, started after it, that there is nothing to do).
two_at_once() {
  local db=yrk_twice a b
  "$UPGRADE" --no-backup --keep-reference "$HOST" "$PORT" "$DBUSER" "$db" >"$work/twice.a" 2>&1 &
  a=$!
  "$UPGRADE" --no-backup --keep-reference "$HOST" "$PORT" "$DBUSER" "$db" >"$work/twice.b" 2>&1
  b=$?
  wait "$a"
  a=$?
  local out
  out=$(cat "$work/twice.a" "$work/twice.b")
  if ((a == 0 && b == 0)) && [[ $out == *"It is up to date"* ]] \
    || { ((a + b == 1)) && [[ $out == *"another upgrade of $db is running"* && $out != *"is as it was"* ]]; }; then
    pass "two upgrades at once: one runs, the other says another runs"
  else
    fail "two upgrades at once: $a $b: $out"
  fi
  [[ $(grep -c "Done: $db is at this version." <<<"$out") == 1 ]] && "$PROBE" "$HOST" "$PORT" "$DBUSER" "$PGPASSWORD" "$db" >/dev/null \
    && pass "two upgrades at once: the database is at this version, upgraded once" \
    || fail "two upgrades at once: not upgraded once: $out"
}

# The next version: an upgraded database, dumped and restored, upgraded again
# by a copy of db/ with one more step (it drops a column of the partners).
# Its reference database, found half-built and then recording other steps,
# is built again; a company view reading the column is refused before
# anything changes.
next_version() {
  local src=yrk_rsfc_fbeabea out status ref before
  cp -r "$ROOT/db" "$work/db-next"
  sed -i '/^    partener_obs  /d' "$work/db-next/company/110_partener.sql"
  cat >"$work/db-next/company/steps/0099_zz_test_drop.sql" <<'SQL'
-- A step of the test: a column of the partners goes.
alter table partener drop column partener_obs;
SQL
  : >"$work/db-next/ready"
  "$BIN/pg_dump" -w -Fc -h "$HOST" -p "$PORT" -U "$DBUSER" -f "$work/next.dump" "$src" || fail "next version: cannot dump $src"
  for d in yrk_next_a yrk_next_b; do
    printf '%s\n' "$d" >>"$work/created"
    qa -v d="$d" <<<'create database :"d" template template0;' >/dev/null
    "$BIN/pg_restore" -w -h "$HOST" -p "$PORT" -U "$DBUSER" -d "$d" "$work/next.dump" &
  done
  wait
  out=$(YRK_UPGRADE_DB_DIR=$work/db-next "$UPGRADE" --no-backup --keep-reference "$HOST" "$PORT" "$DBUSER" yrk_next_a 2>&1)
  status=$?
  ((status == 0)) && [[ $out == *"Step company/0099_zz_test_drop"*"Done: yrk_next_a is at this version."* ]] \
    && pass "next version: an upgraded database, dumped and restored, is upgraded again" \
    || fail "next version: status $status: $out"
  ref=$(sed -n 's/^The reference database \(.*\) stays on the server.*/\1/p' <<<"$out")

  if [[ -n $ref ]]; then
    q -d "$ref" -c "delete from pas_aplicat where pas = '0099_zz_test_drop'" >/dev/null
    qa -v d="${ref}__new" <<<'create database :"d" template template0;' >/dev/null
  fi
  out=$(YRK_UPGRADE_CACHE='' YRK_UPGRADE_DB_DIR=$work/db-next "$UPGRADE" --no-backup "$HOST" "$PORT" "$DBUSER" yrk_next_b 2>&1)
  status=$?
  expect_in "$out" "A reference database an earlier run left half-built (${ref}__new) was dropped." "a reference left half-built: named, not trusted"
  expect_in "$out" "The reference database $ref does not record what its name says: it is built again." "a reference recording other steps: built again"
  ((status == 0)) && [[ $out == *"Done: yrk_next_b is at this version."*"The reference database $ref, built for this upgrade, was dropped."* ]] \
    && pass "next version: finishes on the reference built again, which it drops at the end" \
    || fail "next version on a reference built again: status $status: $out"
}

# A login that is no superuser: refused before anything is written when it
# does not own the database's objects; as their owner, given a reference a
# superuser built that it may read, it upgrades the database.
NP=yrk_upgrade_test
no_superuser() {
  local out status before
  qa <<<"drop role if exists $NP; create role $NP login password 'proba';" >/dev/null 2>&1
  mkdir -p "$work/np"
  before=$(state yrk_np_refused)
  out=$(PGPASSWORD=proba "$UPGRADE" --backup-dir "$work/np" "$HOST" "$PORT" $NP yrk_np_refused 2>&1)
  status=$?
  ((status != 0)) && [[ $out == *"the login $NP does not own objects of yrk_np_refused"*"run it as their owner or as a superuser. Nothing was changed."* ]] \
    && pass "a login that is no superuser: refused, saying which to use" || fail "a login that is no superuser: $status: $out"
  [[ $(state yrk_np_refused) == "$before" ]] && ! ls "$work/np"/*.dump >/dev/null 2>&1 \
    && pass "a login that is no superuser: nothing written, no backup" || fail "a login that is no superuser: something written"
  # The rights the administrator's guide names: the owner of every object of
  # the database, reading the reference.
  q -d yrk_np -v who=$NP >/dev/null <<'SQL'
alter database yrk_np owner to :"who";
select format('alter %s %s owner to %I',
              case c.relkind when 'v' then 'view' when 'm' then 'materialized view' when 'S' then 'sequence'
                             else 'table' end, c.oid::regclass, :'who')
  from pg_class c where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'v', 'm', 'S', 'p')
   and not exists (select 1 from pg_depend d where d.classid = 'pg_class'::regclass and d.objid = c.oid
                      and d.deptype in ('e', 'a', 'i'))
union all
select format('alter routine %s owner to %I', p.oid::regprocedure, :'who') from pg_proc p
 where p.pronamespace = 'public'::regnamespace
   and not exists (select 1 from pg_depend d where d.classid = 'pg_proc'::regclass and d.objid = p.oid and d.deptype = 'e')
\gexec
SQL
  out=$(PGPASSWORD=proba "$UPGRADE" --no-backup "$HOST" "$PORT" $NP yrk_np 2>&1)
  [[ $out == *"the login $NP may not create the reference database"*"name it with --reference. Nothing was changed."* ]] \
    && pass "a login that may create no database: told to name a reference" || fail "a login that may create no database: $out"
  q -d "${ref[c1]}" -c "grant select on all tables in schema public to $NP" >/dev/null
  out=$(PGPASSWORD=proba "$UPGRADE" --no-backup --reference "${ref[c1]}" "$HOST" "$PORT" $NP yrk_np 2>&1)
  status=$?
  ((status == 0)) && [[ $out == *"Done: yrk_np is at this version."* ]] \
    && "$PROBE" "$HOST" "$PORT" "$DBUSER" "$PGPASSWORD" yrk_np >/dev/null \
    && pass "a login that is no superuser, owning the database, with --reference: upgrades it" \
    || fail "a login that is no superuser, owning the database, with --reference: $status: $out"
  q -d "${ref[c1]}" -c "revoke select on all tables in schema public from $NP" >/dev/null
}

# Every check, side by side.
for k in c1 mgm gen; do spawn "$work/canon_$k.log" canonical "$k"; done
spawn "$work/second.log" second_run
spawn "$work/step.log" failing_step
spawn "$work/refused.log" refused
spawn "$work/company.log" company_objects
spawn "$work/twice.log" two_at_once
spawn "$work/np.log" no_superuser
spawn "$work/next.log" next_version
for v in "${RESTORED[@]}"; do
  for fmt in fc sql; do spawn "$work/check_rs${fmt}_$v.log" check_restored "$v" "$fmt"; done
done
for v in "${VERSIONS[@]}"; do
  for k in "${KINDS[@]}"; do
    [[ $v == fbeabea && $k == c1 ]] && continue
    spawn "$work/check_${v}_$k.log" check_upgraded "yrk_up_${v}_$k" "${olddb[${v}_$k]}" "$k" "$v $k"
  done
done
wait
for v in "${VERSIONS[@]}"; do
  for k in "${KINDS[@]}"; do
    [[ $v == fbeabea && $k == c1 ]] && cat "$work/second.log" || cat "$work/check_${v}_$k.log"
  done
done
cat "$work"/check_rs*.log "$work"/canon_*.log "$work/step.log" "$work/refused.log" "$work/company.log" "$work/twice.log" "$work/np.log" "$work/next.log"
phase "checked"

# The schemas, normalised (the demo's own functions, o_demo_*, functions the
# demo's files make to build their rows, left out), each upgraded one
# against the new build's. The second company is built from the first one's
# files (and demo rows).
args=()
for f in "$work"/*.raw; do args+=("$f" "${f%.raw}.normal"); done
python3 "$ROOT/tests/db/schema_normal.py" "${args[@]}" || fail "the schemas cannot be read"
for f in "$work"/*.normal; do
  awk '/^== / { skip = ($0 ~ /^== FUNCTION public\.o_demo_/) } !skip' "$f" >"${f%.normal}.schema"
done
cp "$work/new_c1.schema" "$work/new_c2.schema"
for v in "${VERSIONS[@]}"; do
  for k in "${KINDS[@]}"; do
    db=yrk_up_${v}_$k
    if diff -u "$work/new_$k.schema" "$work/$db.schema" >"$work/$db.diff"; then
      pass "$v $k: the schema equals a new build's"
    else
      fail "$v $k: the schema differs from a new build's (- new, + upgraded):"
      head -n 80 "$work/$db.diff"
    fi
  done
done
# A restored database's checks are printed as the server read them back from
# the dump, with other parentheses and casts: its tables are compared by the
# upgrade's own fingerprint (checks by meaning), the rest of its schema line
# by line.
fp_new=$("$UPGRADE" --fingerprint "$HOST" "$PORT" "$DBUSER" yrk_canon_c1)
grep -v '^    CONSTRAINT [^ ]* CHECK ' "$work/new_c1.schema" >"$work/new_nochecks.schema"
for v in "${RESTORED[@]}"; do
  for fmt in fc sql; do
    db=yrk_rs${fmt}_$v
    fp=$("$UPGRADE" --fingerprint "$HOST" "$PORT" "$DBUSER" "$db")
    if [[ $fp == "$fp_new" ]] \
      && diff -u "$work/new_nochecks.schema" <(grep -v '^    CONSTRAINT [^ ]* CHECK ' "$work/$db.schema") >"$work/$db.diff"; then
      pass "$v c1 restored ($fmt): the schema equals a new build's"
    else
      fail "$v c1 restored ($fmt): the schema differs from a new build's (fingerprint $fp, new $fp_new; - new, + upgraded):"
      head -n 80 "$work/$db.diff"
    fi
  done
done

# What the upgrade says it does, for the administrator; its backup.
out=$(cat "$work/yrk_up_fbeabea_c1.out")
expect_in "$out" "no record of its version: structure of version fbeabea" "fbeabea c1: the version recognised"
expect_in "$out" "Step company/0003_sens_partener: The side of the partner's account" "fbeabea c1: each step named"
[[ $out != *0002_taxare_inversa* ]] && pass "fbeabea c1: a step its structure holds is not applied again" \
  || fail "fbeabea c1: step 0002 applied again: $out"
file=$(sed -n "s/^Backup of yrk_up_fbeabea_c1 into //p" <<<"$out")
if [[ -n $file && -s $file ]] && "$BIN/pg_restore" -l "$file" >"$work/backup.toc" \
  && grep -q 'TABLE DATA public doc ' "$work/backup.toc"; then
  pass "backup: written first and named"
else
  fail "backup: none named or readable: $out"
fi
# The backup holds the company's books and its issuers' passwords: its
# user's alone, whatever the umask.
[[ -n $file && $(stat -c %a "$file") == 600 && $(stat -c %a "$work/backup") == 700 ]] \
  && pass "backup: the file 0600, the folder it made 0700" \
  || fail "backup: modes $(stat -c %a "$file" "$work/backup" 2>&1 | tr '\n' ' ')"
expect_in "$out" "To put it back: pg_restore " "backup: the way back said"
# The issuers an older company kept without a report password cannot print:
# named, with the way to give them one.
issuers=$(q -d "$fb_c1" -At -c "select string_agg(emitent, ', ' order by emitent) from emitent where coalesce(operator_parola, '') = '' and not discontinued")
expect_in "$out" "These issuers have no report password and cannot print until they are given one: $issuers." "issuers without a report password: named"
expect_in "$out" "update emitent set operator_parola = " "issuers without a report password: the way to give one said"

failures=$(wc -l <"$work/failed")
if ((failures)); then
  printf '%d check(s) failed\n' "$failures"
  exit 1
fi
printf 'All checks passed (%d s)\n' "$SECONDS"
