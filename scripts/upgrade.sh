#!/usr/bin/env bash
# Brings one of the program's databases (a company's, the group's yrk_mgm,
# the general yrk_gen) up to this version, in place, every row kept:
#
#   scripts/upgrade.sh [options] SERVER PORT USER DATABASE
#
#   --dry-run          say what would be done, and do nothing
#   --no-backup        no backup first (the default is a pg_dump of the database)
#   --backup-dir DIR   where the backup goes (default: backup/ beside the
#                      server's data folder, when this machine can write there)
#   --lock-wait SEC    how long each step waits for a table a clerk holds (10)
#   --second-company   the database is the demo group's second company
#                      (db/company and db/company2)
#   --reference DB     a database on the same server built from this
#                      version's files, read for the logic instead of building one
#   --keep-reference   leave the reference database it builds on the server
#                      (the default drops it at the end)
#   --fingerprint      print the fingerprint of the database's stored structure
#                      (the first field of a line of baselines.txt), and stop
#   --baseline-lines   print what a baseline keeps of the database's stored
#                      structure (db/<folder>/steps/baselines/), and stop
#
# YRK_UPGRADE_CACHE, when it names a folder only this user may write, keeps
# there the logic read from each reference database, so that upgrades of
# several databases of one version (run one after the other or side by side)
# read it once.
#
# The password is read as psql reads it (PGPASSWORD, ~/.pgpass); the script
# never asks for it. The database's folder of db/ is read from its record of
# its version (versiune_baza) or, for a database built before that record
# existed, recognised by its stored structure (db/<folder>/steps/baselines.txt):
# the program's tables, columns and constraints; the company's own are kept.
# First everything the run needs is checked, and nothing is changed when one
# is missing: no other upgrade of the database runs, the login's rights, no
# clerk holds a table, the reference database (built from the files numbered
# below 900, the demo's left out), the company's own objects can stand on the
# new logic, the backup. Then, in one transaction, so that a run that stops
# leaves the database as it found it:
#   1. every upgrade step of the folder the database does not hold
#      (db/<folder>/steps/NNNN_name.sql, by number), each with its row in
#      pas_aplicat;
#   2. the program's logic (functions, views, triggers, event triggers, and
#      the checks, defaults and indexes that call its functions) dropped and
#      made again as the reference has it; the company's own views,
#      functions, triggers and indexes the drop took made again after it;
#   3. the stored structure compared with the reference's, by meaning;
#   4. the folder's logic hash written into versiune_baza, last.
# Run again after a failure has been mended, it starts again from the
# beginning; run on a database that is up to date, it changes nothing.
set -euo pipefail

YRK_UPGRADE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
# shellcheck source=scripts/dbversion.sh
source "$YRK_UPGRADE_ROOT/scripts/dbversion.sh"
# The folders of db/ the upgrade reads (another copy of db/ for the tests).
DB_DIR=${YRK_UPGRADE_DB_DIR:-$YRK_UPGRADE_ROOT/db}

say() { printf '%s\n' "$*"; }
fail() {
  printf 'Upgrade stopped: %s\n' "$*" >&2
  exit 1
}
usage() {
  sed -n '5,22p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

print_fingerprint='' print_baseline='' keep_reference='' dry_run='' backup=1 backup_dir='' lock_wait=10 second='' reference='' named_reference=''
orig_args=("$@") args=()
while (($#)); do
  case $1 in
    --dry-run) dry_run=1 ;;
    --no-backup) backup='' ;;
    --backup-dir) backup_dir=${2:?}; shift ;;
    --lock-wait) lock_wait=${2:?}; shift ;;
    --second-company) second=1 ;;
    --reference) reference=${2:?} named_reference=1; shift ;;
    --keep-reference) keep_reference=1 ;;
    --fingerprint) print_fingerprint=1 ;;
    --baseline-lines) print_baseline=1 ;;
    -h | --help) usage ;;
    --*) printf 'Unknown option %s\n' "$1" >&2; usage ;;
    *) args+=("$1") ;;
  esac
  shift
done
((${#args[@]} == 4)) || usage
HOST=${args[0]} PORT=${args[1]} USER_NAME=${args[2]} DB=${args[3]}
[[ $PORT =~ ^[0-9]+$ ]] || fail "the port must be a number, not '$PORT'."
[[ $lock_wait =~ ^[0-9]+$ ]] || fail "--lock-wait takes a number of seconds, not '$lock_wait'."

PG_BINDIR=''
for d in /usr/lib/postgresql/15/bin /usr/lib/postgresql/*/bin; do
  [[ -x $d/pg_dump ]] && { PG_BINDIR=$d; break; }
done
pgbin() {
  if [[ -n $PG_BINDIR ]]; then printf '%s/%s\n' "$PG_BINDIR" "$1"; else command -v "$1"; fi
}
PSQL=$(pgbin psql) PG_DUMP=$(pgbin pg_dump) PG_RESTORE=$(pgbin pg_restore)

export PGCONNECT_TIMEOUT=${PGCONNECT_TIMEOUT:-10}
# sql DATABASE [psql arguments]: psql on a database of the server, never
# asking for a password, stopping at the first error.
sql_on() {
  local db=$1
  shift
  PGOPTIONS='-c client_min_messages=warning' \
    "$PSQL" -X -q -w -v ON_ERROR_STOP=1 -h "$HOST" -p "$PORT" -U "$USER_NAME" -d "$db" "$@"
}
sql() { sql_on "$DB" "$@"; }
# meta_arg VAR TEXT: VAR set to TEXT as one quoted argument of a psql
# meta-command. lit VAR TEXT: VAR set to TEXT as an SQL string literal.
# (Set, not printed: a command substitution is a process of its own.)
meta_arg() {
  local t=${2//\\/\\\\}
  printf -v "$1" "'%s'" "${t//\'/\\\'}"
}
lit() { printf -v "$1" "'%s'" "${2//\'/\'\'}"; }
m1='' m2='' m3='' l1='' l2='' l3=''

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---------------------------------------------------------------------------
# The server and the database

# structure_sql: the lines a database's stored structure is known and compared
# by, sorted: its tables' columns (type, nullability, default) and their
# constraints (trigger constraints are logic). A CHECK is compared by its
# meaning, not by the text the server happens to print: the server prints a
# check as it parsed it, and a check that went through pg_dump and a restore
# was parsed again from the printed text, with other parentheses and casts.
# So every check is read back after one more such round trip, made here on an
# empty temporary copy of its table: a database and its restored dump give
# the same lines. The lines go into the temporary table yrk_struct.
read -r -d '' STRUCTURE_SQL <<'SQL' || true
drop table if exists pg_temp.yrk_chk;
drop table if exists pg_temp.yrk_struct;
create temp table yrk_chk (rel oid, con text, def text);
create temp table yrk_struct (line text);
do $rt$
declare
    t record;
    n int := 0;
begin
    for t in select c.conrelid,
                    string_agg(format('add constraint %I %s', c.conname, pg_get_constraintdef(c.oid)), ', ') as adds
               from pg_constraint c
              where c.connamespace = 'public'::regnamespace and c.conrelid <> 0 and c.contype = 'c'
              group by c.conrelid loop
        n := n + 1;
        begin
            execute format('create temp table yrk_rt_%s (like %s)', n, t.conrelid::regclass);
            execute format('alter table yrk_rt_%s %s', n, t.adds);
            insert into yrk_chk select t.conrelid, c.conname, pg_get_constraintdef(c.oid)
              from pg_constraint c where c.conrelid = format('pg_temp.yrk_rt_%s', n)::regclass and c.contype = 'c';
            execute format('drop table pg_temp.yrk_rt_%s', n);
        exception when others then
            null; -- the check as the server prints it
        end;
    end loop;
end;
$rt$;
insert into yrk_struct
select line from (
  select format('col %s.%s %s %s %s', c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull,
                coalesce(pg_get_expr(d.adbin, d.adrelid), '')) as line
    from pg_attribute a
    join pg_class c on c.oid = a.attrelid and c.relkind = 'r' and c.relnamespace = 'public'::regnamespace
    left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum
   where a.attnum > 0 and not a.attisdropped
     and c.relname not in ('versiune_baza', 'pas_aplicat')
  union all
  select format('con %s %s %s', c.conrelid::regclass, c.conname, coalesce(k.def, pg_get_constraintdef(c.oid)))
    from pg_constraint c left join yrk_chk k on k.rel = c.conrelid and k.con = c.conname
   where c.connamespace = 'public'::regnamespace and c.conrelid <> 0 and c.contype <> 't'
     and c.conrelid::regclass::text not in ('versiune_baza', 'pas_aplicat')) x;
drop table yrk_chk;
SQL
# structure_sql: the lines, "HASH LINE" (HASH: the line's md5, its first 10
# digits, what a baseline keeps of it).
structure_sql() {
  printf '%s\n' "$STRUCTURE_SQL" "select left(md5(line), 10) || ' ' || line from yrk_struct order by line collate \"C\";"
}


# What the database records, read in one session (each session is a server
# process started and a login): the login's rights; whether it holds the
# record of its version; if so, its folders with their logic hash and the
# steps it holds; if not, whether it has any of the program's tables, and its
# structure.
if ! info=$( {
    read -r -d '' RECORD_SQL <<'SQL' || true
select 'who|' || r.rolsuper || '|' || r.rolcreatedb || '|'
       || coalesce((select string_agg(x, ', ') from (
             select format('%s (of %s)', c.oid::regclass, c.relowner::regrole) as x
               from pg_class c where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'v', 'm', 'S', 'p')
                and not pg_has_role(c.relowner, 'MEMBER')
             union all
             select format('%s (of %s)', p.oid::regprocedure, p.proowner::regrole)
               from pg_proc p where p.pronamespace = 'public'::regnamespace and not pg_has_role(p.proowner, 'MEMBER')
                and not exists (select 1 from pg_depend d where d.classid = 'pg_proc'::regclass and d.objid = p.oid
                                   and d.deptype = 'e')
             limit 5) o), '')
  from pg_roles r where r.rolname = current_user;
select to_regclass('public.versiune_baza') is not null and to_regclass('public.pas_aplicat') is not null
       as has_record \gset
\if :has_record
select 'folder|' || folder || '|' || logica from versiune_baza order by folder;
select 'step|' || folder || '|' || pas from pas_aplicat;
\else
select 'known|' || count(*) from pg_class where relnamespace = 'public'::regnamespace and relkind = 'r'
   and relname in ('eu', 'doc', 'tip_doc', 'firma', 'servicii_web_anaf');
select 'structure';
SQL
    printf '%s\n' "$RECORD_SQL"
    structure_sql
    printf '\\endif\n'
  } | sql -At -f - 2>"$work/info.err"); then
  err=$(<"$work/info.err")
  case $err in
    *"password authentication failed"* | *"no password supplied"*)
      fail "the server $HOST:$PORT refused the login $USER_NAME (wrong or missing password: set PGPASSWORD or ~/.pgpass). Nothing was changed." ;;
    *"does not exist"*)
      fail "the server $HOST:$PORT has no database $DB (or no login $USER_NAME). Nothing was changed." ;;
    *)
      fail "cannot reach the server $HOST:$PORT as $USER_NAME, database $DB. Nothing was changed. The server said: ${err//$'\n'/ }" ;;
  esac
fi
who=${info%%$'\n'*}
info=${info#*$'\n'}
IFS='|' read -r _ is_super can_createdb not_owned <<<"$who"
is_super=${is_super:0:1} can_createdb=${can_createdb:0:1}

if [[ -n $print_fingerprint || -n $print_baseline ]]; then
  structure_sql | sql -At >"$work/struct"
  if [[ -n $print_fingerprint ]]; then
    cut -d' ' -f2- "$work/struct" | sha256sum | cut -c1-16
  else
    cut -d' ' -f1 "$work/struct" | LC_ALL=C sort -u
  fi
  exit 0
fi

# The login's rights: it must own the objects it may make again; a login that
# cannot create a database needs a reference built beforehand. (The event
# triggers and extensions, which only a superuser may make, are checked
# against the reference below.)
if [[ $is_super != t && -z $dry_run ]]; then
  if [[ -n $not_owned ]]; then
    fail "the login $USER_NAME does not own objects of $DB the upgrade may have to make again ($not_owned): run it as their owner or as a superuser. Nothing was changed."
  fi
  if [[ -z $named_reference && $can_createdb != t ]]; then
    fail "the login $USER_NAME may not create the reference database the upgrade builds from this version's files: run it as a superuser, or have one built and name it with --reference. Nothing was changed."
  fi
fi

known_folder() { [[ -d $DB_DIR/$1 && $1 =~ ^[a-z0-9]+$ ]]; }

has_record=f
folders=() baseline_steps=() baseline_note=''
declare -A applied=() logic_have=()
if [[ $info != known\|* ]]; then
  has_record=t
  while IFS='|' read -r kind f rest; do
    case $kind in
      folder) folders+=("$f") logic_have[$f]=$rest ;;
      step) applied[$f/$rest]=1 ;;
    esac
  done <<<"$info"
  ((${#folders[@]})) || fail "$DB records no version (versiune_baza is empty): it was not built by the program's scripts. Nothing was changed."
  for f in "${folders[@]}"; do
    known_folder "$f" || fail "$DB was built from db/$f, which this version does not have: it is a newer version's, or not the program's. Nothing was changed."
  done
else
  known=${info%%$'\n'*}
  known=${known#known|}
  # The structure's lines follow the line 'structure', as psql printed them:
  # "HASH LINE".
  lines=${info#*$'\n'structure}
  lines=${lines#$'\n'}
  printf '%s' "$lines" >"$work/struct"
  [[ -n $lines ]] && printf '\n' >>"$work/struct"
  fp=$(cut -d' ' -f2- "$work/struct" | sha256sum | cut -c1-16)
  cut -d' ' -f1 "$work/struct" | LC_ALL=C sort -u >"$work/struct.hashes"
  # The version is the one whose structure the database holds whole: the
  # same fingerprint, or every line of its baseline and lines of the
  # company's own besides (a column, a table, a constraint it added). Of two
  # that fit, the one with more lines (a later version holds an earlier
  # one's structure and its steps' changes).
  match='' best=-1
  for b in "$DB_DIR"/*/steps/baselines.txt; do
    [[ -f $b ]] || continue
    while read -r first rest; do
      [[ -z $first || $first == \#* ]] && continue
      if [[ $first == "$fp" ]]; then
        match="$first $rest" best=-2
        break 2
      fi
      bl=${b%/baselines.txt}/baselines/$first.txt
      [[ -f $bl ]] || continue
      if [[ -z $(LC_ALL=C comm -23 "$bl" "$work/struct.hashes" | head -n 1) ]]; then
        n=$(wc -l <"$bl")
        ((n > best)) && { match="$first $rest" best=$n; }
      fi
    done <"$b"
  done
  if [[ -z $match ]]; then
    if [[ $known == 0 ]]; then
      fail "$DB is not one of the program's databases (no record of its version, none of its tables). Nothing was changed."
    fi
    fail "$DB holds no record of its version and the program's tables in it (fingerprint $fp) are none this upgrade knows: it was built by a version it cannot bring forward, or some of the program's own tables or columns were changed or are missing. Nothing was changed."
  fi
  read -r _ base_folder base_label base_rest <<<"$match"
  read -ra baseline_steps <<<"${base_rest:-}"
  baseline_note="structure of version $base_label"
  folders=("$base_folder")
  [[ -n $second && $base_folder == company ]] && folders+=(company2)
  for p in "${baseline_steps[@]}"; do applied[${folders[0]}/$p]=1; done
fi

# ---------------------------------------------------------------------------
# What is to be done

pending=() newer=()
for f in "${folders[@]}"; do
  declare -A here=()
  while IFS= read -r s; do
    n=${s##*/}
    n=${n%.sql}
    here[$n]=1
    [[ -n ${applied[$f/$n]:-} ]] || pending+=("$f|$s")
  done < <(yrk_dbv_steps "$DB_DIR/$f")
  for k in "${!applied[@]}"; do
    [[ $k == "$f/"* && -z ${here[${k#*/}]:-} ]] && newer+=("${k#*/}")
  done
  unset here
done
if ((${#newer[@]})); then
  fail "$DB holds steps this version does not know (${newer[*]}): it was upgraded by a newer version. Upgrade it with that version's scripts. Nothing was changed."
fi

# The logic hash of each folder, computed once.
declare -A logic_want=()
logic_stale=()
for f in "${folders[@]}"; do
  logic_want[$f]=$(yrk_dbv_logic_hash "$DB_DIR/$f")
  [[ $has_record == t && ${logic_have[$f]:-} == "${logic_want[$f]}" ]] || logic_stale+=("$f")
done

say "Database $DB on $HOST:$PORT (db/${folders[*]}$([[ -n $baseline_note ]] && printf ', no record of its version: %s' "$baseline_note"))."
if ((${#pending[@]} == 0 && ${#logic_stale[@]} == 0)) && [[ $has_record == t ]]; then
  say "It is up to date: nothing to do."
  exit 0
fi

# step_title FILE: the step's first comment lines, up to an empty comment
# line or its "Transforms:" line, as one line.
step_title() {
  awk '!/^--/ { exit } /^-- *$/ || /^-- *(Transforms|Rewrites|Data transformed):/ { exit }
       { sub(/^-- */, ""); t = t (t == "" ? "" : " ") $0 } END { print t }' "$1"
}
# step_rewrites FILE: the tables of its "-- Rewrites: a, b." line.
step_rewrites() {
  sed -n 's/^-- Rewrites: \([a-z_0-9, ]*\)\..*/\1/p' "$1" | tr ',' ' '
}
if [[ -n $dry_run ]]; then
  say "Dry run: nothing is changed. An upgrade would:"
  [[ -n $backup ]] && say "  - write a backup of $DB (pg_dump) first;"
  [[ $has_record == t ]] || say "  - record the version in $DB, with the steps its structure already holds: ${baseline_steps[*]:-none};"
  for e in "${pending[@]}"; do
    say "  - apply step ${e%%|*}/$(yrk_dbv_step_name "${e#*|}"): $(step_title "${e#*|}")"
  done
  say "  - make the logic (functions, views, triggers, checks) again from db/${folders[*]} of this version."
  exit 0
fi

# A step runs inside the upgrade's one transaction: one that ends it itself
# would leave a database half upgraded.
for e in "${pending[@]}"; do
  if grep -qiE '^[[:space:]]*(begin|commit|rollback|start transaction)[[:space:]]*;' "${e#*|}"; then
    fail "step ${e%%|*}/$(yrk_dbv_step_name "${e#*|}") begins or ends a transaction itself; a step runs inside the upgrade's one transaction. Nothing was changed."
  fi
done

# ---------------------------------------------------------------------------
# Before anything is written: one upgrade of a database at a time

# A session of its own holds an advisory lock on the database for the whole
# run; a second upgrade of the same database finds it taken and stops.
# (It ends with this script, which holds its input open.)
coproc LOCKER { sql -At 2>&1; }
printf "select pg_try_advisory_lock(hashtext('yrk scripts/upgrade.sh'), 0);\n" >&"${LOCKER[1]}"
got=''
read -t 60 -r got <&"${LOCKER[0]}" || true
if [[ $got != [tf] ]]; then
  fail "cannot take the upgrade's lock on $DB (${got:-no answer in 60 s}). Nothing was changed."
fi
if [[ $got != t ]]; then
  running=$(sql -At <<'SQL' 2>/dev/null || true
select format('session %s of %s, from %s, since %s', a.pid, a.usename, coalesce(host(a.client_addr), 'this machine'),
              to_char(a.backend_start, 'YYYY-MM-DD HH24:MI:SS'))
  from pg_locks l join pg_stat_activity a on a.pid = l.pid
 where l.locktype = 'advisory' and l.granted and l.classid = hashtext('yrk scripts/upgrade.sh')::oid
   and l.database = (select oid from pg_database where datname = current_database()) limit 1;
SQL
  )
  fail "another upgrade of $DB is running${running:+ ($running)}: let it finish, then run this one again if it is still needed. Nothing was changed."
fi
# Another upgrade that finished between the first reading and the lock has
# changed the record: the database is read again, once.
record_now=$(sql -At <<'SQL' | LC_ALL=C sort
select to_regclass('public.versiune_baza') is not null and to_regclass('public.pas_aplicat') is not null as r \gset
\if :r
select 'folder|' || folder || '|' || logica from versiune_baza;
select 'step|' || folder || '|' || pas from pas_aplicat;
\endif
SQL
)
if [[ $record_now != "$(grep -E '^(folder|step)[|]' <<<"$info" | LC_ALL=C sort)" && -z ${YRK_UPGRADE_READ_AGAIN:-} ]]; then
  say "Another upgrade of $DB finished meanwhile: it is read again."
  eval "exec ${LOCKER[1]}>&-"
  wait "$LOCKER_PID" 2>/dev/null || true
  rm -rf "$work"
  YRK_UPGRADE_READ_AGAIN=1 exec "${BASH_SOURCE[0]}" "${orig_args[@]}"
fi

# ---------------------------------------------------------------------------
# Sessions that hold the tables

report_holders() {
  sql -At <<'SQL' >&2 || true
select format('  session %s: user %s, program %s, from %s, %s since %s%s', a.pid, a.usename,
              coalesce(nullif(a.application_name, ''), '?'), coalesce(host(a.client_addr), 'this machine'),
              coalesce(a.state, '?'), to_char(coalesce(a.xact_start, a.backend_start), 'YYYY-MM-DD HH24:MI:SS'),
              coalesce(', holding ' || string_agg(distinct l.relation::regclass::text, ', '), ''))
  from pg_stat_activity a
  left join pg_locks l on l.pid = a.pid and l.granted and l.relation is not null
                      and l.database = (select oid from pg_database where datname = current_database())
 where a.datname = current_database() and a.pid <> pg_backend_pid() and a.backend_type = 'client backend'
   and not exists (select 1 from pg_locks k where k.pid = a.pid and k.locktype = 'advisory'
                      and k.classid = hashtext('yrk scripts/upgrade.sh')::oid)
 group by a.pid, a.usename, a.application_name, a.client_addr, a.state, a.xact_start, a.backend_start
 order by a.pid;
SQL
}

# Every table of the database taken and let go again at once, each wait
# bounded: a clerk's open transaction is found before anything is written.
if ! err=$(sql -At -v wait="${lock_wait}s" 2>&1 >/dev/null <<'SQL'
begin;
set local lock_timeout = :'wait';
select format('lock table %s in access exclusive mode', string_agg(c.oid::regclass::text, ', '))
  from pg_class c where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p') \gexec
rollback;
SQL
); then
  printf 'Upgrade stopped: the tables of %s could not be taken within %s s; nothing was changed. The server said: %s\nSessions on the database:\n' \
    "$DB" "$lock_wait" "${err//$'\n'/ }" >&2
  report_holders
  printf 'Ask them to close the program (or end those sessions), then run the upgrade again.\n' >&2
  exit 1
fi

# ---------------------------------------------------------------------------
# The reference

# Objects of the program's logic: the functions of the schema (not an
# extension's) that the reference has or an earlier version had
# (db/<folder>/steps/retired.txt), the demo's own (o_demo_*), and what calls
# them. Every other function, view, trigger and index is the company's.
own_functions="select p.oid from pg_proc p
                where p.pronamespace = 'public'::regnamespace
                  and not exists (select 1 from pg_depend e where e.classid = 'pg_proc'::regclass
                                     and e.objid = p.oid and e.deptype = 'e')
                  and (p.proname like 'o\\_demo\\_%'
                       or p.proname in (select name from pg_temp.yrk_owned where kind = 'function'))
                  and p.oid not in (select e.evtfoid from pg_event_trigger e
                                     where e.evtname in (select name from pg_temp.yrk_owned where kind = 'kept'))"
read -r -d '' CALLING_SQL <<SQL || true
with f as ($own_functions),
checks as (
  select distinct c.oid, c.conrelid, c.conname, pg_get_constraintdef(c.oid) as def
    from pg_constraint c join pg_depend d on d.classid = 'pg_constraint'::regclass and d.objid = c.oid
   where c.contype = 'c' and d.refclassid = 'pg_proc'::regclass and d.refobjid in (select oid from f)),
defaults as (
  select distinct a.adrelid, a.adnum, pg_get_expr(a.adbin, a.adrelid) as def
    from pg_attrdef a join pg_depend d on d.classid = 'pg_attrdef'::regclass and d.objid = a.oid
   where d.refclassid = 'pg_proc'::regclass and d.refobjid in (select oid from f)),
indexes as (
  select distinct i.indexrelid, pg_get_indexdef(i.indexrelid) as def
    from pg_index i join pg_depend d on d.classid = 'pg_class'::regclass and d.objid = i.indexrelid
   where d.refclassid = 'pg_proc'::regclass and d.refobjid in (select oid from f))
SQL
calling_sql() { printf '%s\n' "$CALLING_SQL"; }

# The reference: a database built from the folders' logic files, kept on the
# server under a name carrying the hash of everything that builds it (the
# logic files, and the steps with their contents, which it records), so that a
# reference of other files is never taken for this one.
# A folder without logic files (the demo's second company) adds nothing to it.
dirs=() ref_folders=()
for f in "${folders[@]}"; do
  [[ -n $(yrk_dbv_logic_files "$DB_DIR/$f") ]] || continue
  dirs+=("$DB_DIR/$f") ref_folders+=("$f")
done
ref_hash=$(for f in "${ref_folders[@]}"; do
  printf '%s %s\n' "$f" "${logic_want[$f]}"
  while IFS= read -r s; do printf '%s %s\n' "$(yrk_dbv_step_name "$s")" "$(sha256sum <"$s" | cut -c1-64)"; done \
    < <(yrk_dbv_steps "$DB_DIR/$f")
done | sha256sum | cut -c1-12)
# What the reference must record: each folder's logic hash and its steps.
expected_record=$(for f in "${ref_folders[@]}"; do
  printf 'folder|%s|%s\n' "$f" "${logic_want[$f]}"
  while IFS= read -r s; do printf 'step|%s|%s\n' "$f" "$(yrk_dbv_step_name "$s")"; done < <(yrk_dbv_steps "$DB_DIR/$f")
done | LC_ALL=C sort)
key=''
if [[ -z $reference ]]; then
  key=$(IFS=_; printf '%s' "${ref_folders[*]}")
  reference=yrk_ref_${key}_$ref_hash
fi
# Upgrades of several databases at once build the reference and read its
# logic once: the others wait.
lock_name=$HOST-$PORT-$reference
ref_lock=${TMPDIR:-/tmp}/yrk-upgrade-${lock_name//[^A-Za-z0-9_.-]/_}.lock
exec 9>"$ref_lock"
flock -w 900 9 || fail "another upgrade has been building the reference database $reference for 15 minutes. Nothing was changed."

cache=''
if [[ -n ${YRK_UPGRADE_CACHE:-} && -d $YRK_UPGRADE_CACHE && -O $YRK_UPGRADE_CACHE \
  && -z $(find "$YRK_UPGRADE_CACHE" -maxdepth 0 -perm /022) ]]; then
  cache=$YRK_UPGRADE_CACHE/${lock_name//[^A-Za-z0-9_.-]/_}
fi

# The event triggers of the logic (only a superuser may make one) with what
# they run: one the database has as the reference has it is kept as it is.
read -r -d '' EVENTS_SQL <<'SQL' || true
select format('%s|%s|%s|%s|%s|%s', e.evtname, e.evtevent, array_to_string(e.evttags, ','), e.evtenabled,
              e.evtfoid::regproc, md5(pg_get_functiondef(e.evtfoid)))
  from pg_event_trigger e
 where not exists (select 1 from pg_depend d where d.classid = 'pg_event_trigger'::regclass and d.objid = e.oid
                      and d.deptype = 'e')
 order by 1;
SQL

# ref_record: what the reference records, as expected_record is written.
ref_record() {
  sql_on "$reference" -At 2>/dev/null <<'SQL' | LC_ALL=C sort
select 'folder|' || folder || '|' || logica from versiune_baza;
select 'step|' || folder || '|' || pas from pas_aplicat where mod = 'construire';
SQL
}
build_reference() {
  local tmp=${reference}__new out list=$work/files d f
  say "Building the reference database $reference from the logic files of db/${ref_folders[*]}"
  sql -v r="$tmp" <<<'drop database if exists :"r" with (force); create database :"r" template template0;' >/dev/null \
    || fail "cannot create the reference database $tmp (the login may create no database: give one with --reference). Nothing was changed."
  for d in "${dirs[@]}"; do yrk_dbv_logic_files "$d"; done >"$list"
  if ! out=$( {
      while IFS= read -r f; do
        printf 'begin;\n\\i %s\ncommit;\ndiscard all;\n' "$(yrk_dbv_sql_literal "$f")"
      done <"$list"
      printf 'begin;\n'
      yrk_dbv_record_built_sql "${dirs[@]}"
      printf 'commit;\n'
    } | sql_on "$tmp" -f - 2>&1 >/dev/null); then
    sql -v r="$tmp" <<<'drop database if exists :"r" with (force);' >/dev/null || true
    fail "the reference database could not be built from this version's files (as $USER_NAME: run as a superuser, or name one built beforehand with --reference). Nothing was changed. The server said: ${out//$'\n'/ }"
  fi
  sql -v r="$tmp" -v n="$reference" <<<'alter database :"r" rename to :"n";' >/dev/null
  built_reference=1
}
built_reference=''
if [[ -n $cache && -d $cache ]]; then
  ref_dir=$cache
else
  if [[ -n $key ]]; then
    # The references of other versions of the same folders go (unless they
    # are to be kept), and one an earlier run left half-built.
    stale_re="^yrk_ref_${key}_[0-9a-f]{12}(__new)?\$"
    [[ -n $keep_reference ]] && stale_re="^${reference}__new\$"
    gone=$(sql -At -v re="$stale_re" -v r="$reference" <<'SQL'
select datname from pg_database where datname ~ :'re' and datname <> :'r' order by 1;
select format('drop database if exists %I with (force)', datname) from pg_database
 where datname ~ :'re' and datname <> :'r' \gexec
SQL
    ) || fail "cannot drop the stale reference databases of db/${ref_folders[*]} (as $USER_NAME). Nothing was changed."
    while IFS= read -r d; do
      [[ -z $d ]] && continue
      if [[ $d == *__new ]]; then
        say "A reference database an earlier run left half-built ($d) was dropped."
      else
        say "The reference database of other files ($d) was dropped."
      fi
    done <<<"$gone"
    if [[ $(sql -At -v r="$reference" <<<"select count(*) from pg_database where datname = :'r'") == 0 ]]; then
      build_reference
    elif [[ $(ref_record) != "$expected_record" ]]; then
      # A reference that records other files than its name says was not
      # made by this version's files whole: it is made again, not trusted.
      say "The reference database $reference does not record what its name says: it is built again."
      sql -v r="$reference" <<<'drop database :"r" with (force);' >/dev/null \
        || fail "cannot drop the reference database $reference. Nothing was changed."
      build_reference
    fi
  fi
  rec=$(ref_record) || rec=''
  if [[ $rec != "$expected_record" ]]; then
    fail "the reference database $reference was not built from this version's db/${ref_folders[*]} (it records other files or steps, or cannot be read as $USER_NAME). Nothing was changed."
  fi
  # The reference's logic as SQL: its functions, views, triggers, event
  # triggers and comments from its dump; then, from its catalogue, the
  # checks, defaults and indexes that call its own functions (the dump writes
  # those inside the tables); its stored structure, which the upgraded
  # database's must equal; the names of its logic and indexes (what the
  # program owns); the extensions it uses. Kept in YRK_UPGRADE_CACHE when that
  # names a folder of this user's that no one else may write (its files are
  # run as SQL).
  ref_dir=$work/ref
  mkdir "$ref_dir"
  {
    meta_arg m1 "$ref_dir/owned.txt"
    printf '\\o %s\n' "$m1"
    cat <<'SQL'
select 'function|' || p.proname from pg_proc p where p.pronamespace = 'public'::regnamespace
   and not exists (select 1 from pg_depend e where e.classid = 'pg_proc'::regclass and e.objid = p.oid and e.deptype = 'e')
union select 'view|' || relname from pg_class where relnamespace = 'public'::regnamespace and relkind in ('v', 'm')
union select 'table|' || relname from pg_class where relnamespace = 'public'::regnamespace and relkind in ('r', 'p', 'S')
union select 'index|' || relname from pg_class where relnamespace = 'public'::regnamespace and relkind = 'i'
union select 'trigger|' || tgrelid::regclass || ' ' || tgname from pg_trigger where not tgisinternal
union select 'event trigger|' || evtname from pg_event_trigger
union select 'constraint|' || conrelid::regclass || ' ' || conname from pg_constraint
   where connamespace = 'public'::regnamespace and conrelid <> 0
union select 'default|' || adrelid::regclass || ' ' || attname from pg_attrdef
  join pg_attribute on attrelid = adrelid and attnum = adnum
union select 'type|' || typname from pg_type where typnamespace = 'public'::regnamespace and typtype in ('e', 'c', 'd')
   and typrelid = 0;
SQL
    meta_arg m1 "$ref_dir/events.txt"
    printf '\\o %s\n%s\n' "$m1" "$EVENTS_SQL"
    meta_arg m1 "$ref_dir/extensions.txt"
    printf '\\o %s\n' "$m1"
    printf '%s\n' "select extname from pg_extension where extname <> 'plpgsql' order by 1;"
    meta_arg m1 "$ref_dir/calling.sql"
    printf '\\o %s\n' "$m1"
    printf 'create temp table yrk_owned (kind text, name text);\n'
    printf '%s\n' "insert into yrk_owned select 'function', proname from pg_proc where pronamespace = 'public'::regnamespace;"
    calling_sql
    printf '%s\n' "select format('alter table %s add constraint %I %s;', conrelid::regclass, conname, def) from checks
union all
select format('alter table %s alter column %I set default %s;', adrelid::regclass,
              (select attname from pg_attribute where attrelid = adrelid and attnum = adnum), def) from defaults
union all
select def || ';' from indexes;"
    meta_arg m1 "$ref_dir/ref.structure"
    printf '\\o %s\n' "$m1"
    structure_sql
  } | sql_on "$reference" -At -f - >/dev/null 2>"$work/ref.err" \
    || fail "cannot read the reference database $reference: $(tr '\n' ' ' <"$work/ref.err") Nothing was changed."
  "$PG_DUMP" -w -Fc -s -h "$HOST" -p "$PORT" -U "$USER_NAME" -f "$work/ref.dump" "$reference" \
    || fail "cannot read the reference database $reference. Nothing was changed."
  "$PG_RESTORE" -l "$work/ref.dump" \
    | awk '/^;/ { next }
           { if (match($0, /^[0-9]+; [0-9]+ [0-9]+ /)) { rest = substr($0, RLENGTH + 1) } else next }
           rest ~ /^COMMENT - EXTENSION / { next }
           rest ~ /^(FUNCTION|PROCEDURE|AGGREGATE|VIEW|TRIGGER|EVENT TRIGGER|RULE|COMMENT) / { print }' >"$work/logic.list"
  "$PG_RESTORE" --no-owner --no-privileges -L "$work/logic.list" -f "$ref_dir/logic.sql" "$work/ref.dump"
  if [[ -n $cache ]] && mv -T "$ref_dir" "$cache" 2>/dev/null; then
    ref_dir=$cache
  fi
fi
exec 9>&-

# What the program owns: the reference's names and those an earlier version's
# logic had.
owned=$work/owned.txt
{
  cat "$ref_dir/owned.txt"
  for f in "${folders[@]}"; do
    if [[ -f $DB_DIR/$f/steps/retired.txt ]]; then grep -v '^#' "$DB_DIR/$f/steps/retired.txt" | grep '|' || true; fi
  done
} | LC_ALL=C sort -u >"$owned"

# The event triggers: those the database has as the reference has them are
# kept as they are (with their functions); any other is dropped or made, which
# only a superuser may do.
sql -At <<<"$EVENTS_SQL" >"$work/events.db" 2>/dev/null || : >"$work/events.db"
[[ -f $ref_dir/events.txt ]] && cp "$ref_dir/events.txt" "$work/events.ref" || : >"$work/events.ref"
kept_events=$(LC_ALL=C comm -12 <(LC_ALL=C sort "$work/events.db") <(LC_ALL=C sort "$work/events.ref") | cut -d'|' -f1,5)
changed_events=$(LC_ALL=C comm -3 <(LC_ALL=C sort "$work/events.db") <(LC_ALL=C sort "$work/events.ref") \
  | sed 's/^\t//' | cut -d'|' -f1 | LC_ALL=C sort -u | paste -sd, | sed 's/,/, /g')
while IFS='|' read -r e _; do [[ -n $e ]] && printf 'kept|%s\n' "$e"; done <<<"$kept_events" >>"$owned"
if [[ $is_super != t ]]; then
  if [[ -n $changed_events ]]; then
    fail "the login $USER_NAME is not a superuser, and this version makes the event triggers $changed_events of $DB again, which only a superuser may do: run the upgrade as a superuser (e.g. postgres). Nothing was changed."
  fi
fi
# The reference's logic less the event triggers kept and their functions.
awk -v kept="$kept_events" '
  BEGIN { n = split(kept, k, "\n"); for (i = 1; i <= n; i++) { split(k[i], p, "|"); if (p[1] == "") continue
            skip["EVENT TRIGGER|" p[1]] = 1; skip["COMMENT|EVENT TRIGGER " p[1]] = 1
            f = p[2]; sub(/^public\./, "", f); fn[f] = 1 } }
  /^-- Name: / {
    name = $0; sub(/^-- Name: /, "", name); type = name; sub(/; Schema: .*/, "", type); sub(/.*; Type: /, "", type)
    sub(/; Type: .*/, "", name)
    f = name; sub(/^FUNCTION /, "", f); sub(/\(.*/, "", f)
    drop = ((type "|" name) in skip) || (type == "FUNCTION" && (f in fn)) || (type == "COMMENT" && name ~ /^FUNCTION / && (f in fn))
  }
  !drop || /^\\/' "$ref_dir/logic.sql" >"$work/logic.sql"

# The extensions the logic uses: made in the transaction below; only a
# superuser may make most of them.
missing_ext=$(sql -At -v want="$(tr '\n' ' ' <"$ref_dir/extensions.txt")" <<'SQL'
select string_agg(e, ', ') from unnest(string_to_array(trim(:'want'), ' ')) e
 where e <> '' and not exists (select 1 from pg_extension where extname = e);
SQL
) || missing_ext=''
if [[ -n $missing_ext && $is_super != t ]]; then
  fail "the logic of this version uses the extensions $missing_ext, which $DB has not and the login $USER_NAME may not create: run the upgrade as a superuser, or have one run 'create extension ...' for each in $DB first. Nothing was changed."
fi

# ---------------------------------------------------------------------------
# The company's own objects

# From a dump of the database's schema: every function, view, trigger, event
# trigger and index the program does not own is the company's. The drop of
# the program's logic may take some with it (a view over a program's view, a
# trigger calling a program's function): each is made again after the logic,
# as the dump has it (with its comments and rights), in the same transaction;
# one that cannot stand on the new logic stops the upgrade with nothing
# changed. The company's tables, sequences and types are stored data: kept
# as they are.
"$PG_DUMP" -w -Fc -s -h "$HOST" -p "$PORT" -U "$USER_NAME" -f "$work/db.dump" "$DB" 2>"$work/dump.err" \
  || fail "cannot read the schema of $DB: $(tr '\n' ' ' <"$work/dump.err") Nothing was changed."
mkdir "$work/co"
"$PG_RESTORE" -l "$work/db.dump" | LC_ALL=C awk -v owned="$owned" -v dir="$work/co" '
  BEGIN {
    while ((getline l < owned) > 0) { split(l, p, "|"); own[p[1] "|" p[2]] = 1 }
    ntypes = split("MATERIALIZED VIEW|EVENT TRIGGER|SEQUENCE OWNED BY|FK CONSTRAINT|TABLE DATA|DEFAULT ACL", multi, "|")
  }
  /^;/ { next }
  {
    if (!match($0, /^[0-9]+; [0-9]+ [0-9]+ /)) next
    rest = substr($0, RLENGTH + 1); type = ""
    for (i = 1; i <= ntypes; i++) if (index(rest, multi[i] " ") == 1) { type = multi[i]; break }
    if (type == "") { type = rest; sub(/ .*/, "", type) }
    rest = substr(rest, length(type) + 2)
    schema = rest; sub(/ .*/, "", schema)
    name = substr(rest, length(schema) + 2); sub(/ [^ ]*$/, "", name)
    if (schema != "public" && schema != "-") next
    line[NR] = $0; ty[NR] = type; nm[NR] = name
  }
  END {
    for (r = 1; r <= NR; r++) {
      if (!(r in line)) continue
      t = ty[r]; n = nm[r]; k = ""
      if (t == "FUNCTION" || t == "PROCEDURE" || t == "AGGREGATE") {
        f = n; sub(/\(.*/, "", f)
        if (!(("function|" f) in own) && f !~ /^o_demo_/) k = "function"
      } else if (t == "VIEW" || t == "MATERIALIZED VIEW") {
        if (!(("view|" n) in own)) k = tolower(t)
      } else if (t == "TRIGGER") {
        if (!(("trigger|" n) in own)) k = "trigger"
      } else if (t == "EVENT TRIGGER") {
        if (!(("event trigger|" n) in own)) k = "event trigger"
      } else if (t == "INDEX") {
        if (!(("index|" n) in own)) k = "index"
      } else if (t == "TABLE" || t == "SEQUENCE") {
        if (!(("table|" n) in own)) print "kept|" tolower(t) "|" n > (dir "/kept")
        continue
      } else if (t == "TYPE" || t == "DOMAIN") {
        if (!(("type|" n) in own)) print "kept|" tolower(t) "|" n > (dir "/kept")
        continue
      }
      if (k == "") continue
      obj++
      print k "|" n > (dir "/index")
      print line[r] > (dir "/" obj ".list")
      # its comments and rights
      if (t == "TRIGGER") { split(n, p, " "); want = "TRIGGER " p[2] " ON " p[1] }
      else if (t == "FUNCTION" || t == "PROCEDURE" || t == "AGGREGATE" || t == "VIEW" || t == "MATERIALIZED VIEW" || t == "INDEX" || t == "EVENT TRIGGER") want = t " " n
      for (s = 1; s <= NR; s++) {
        if (!(s in line) || (ty[s] != "COMMENT" && ty[s] != "ACL")) continue
        if (nm[s] == want || (ty[s] == "ACL" && (t == "VIEW" || t == "MATERIALIZED VIEW") && nm[s] == "TABLE " n) \
            || (ty[s] == "COMMENT" && (t == "VIEW" || t == "MATERIALIZED VIEW") && index(nm[s], "COLUMN " n ".") == 1))
          print line[s] > (dir "/" obj ".list")
      }
    }
  }'
company_objects=()
if [[ -f $work/co/index ]]; then
  mapfile -t company_objects <"$work/co/index"
  for i in "${!company_objects[@]}"; do
    "$PG_RESTORE" -L "$work/co/$((i + 1)).list" -f - "$work/db.dump" \
      | grep -v -e '^SET ' -e '^SELECT pg_catalog.set_config' >"$work/co/$((i + 1)).sql"
  done
fi
kept_list=()
for o in "${company_objects[@]}"; do
  k=${o%%|*} n=${o#*|}
  [[ $k == trigger ]] && n="${n#* } on ${n%% *}"
  kept_list+=("$k $n")
done
if [[ -f $work/co/kept ]]; then
  while IFS='|' read -r _ k n; do kept_list+=("$k $n"); done <"$work/co/kept"
fi

# ---------------------------------------------------------------------------
# The backup

file=''
if [[ -n $backup ]]; then
  if [[ -z $backup_dir ]]; then
    data_dir=$(sql -At -c 'show data_directory' 2>/dev/null) \
      || fail "cannot ask the server where its data folder is (the login is no superuser): name a folder for the backup with --backup-dir. Nothing was changed."
    backup_dir=$(dirname "$data_dir")/backup
  fi
  # The backup holds the company's books and its issuers' passwords: a folder
  # it makes is its user's alone, and so is the file, whatever the umask.
  (umask 077 && mkdir -p "$backup_dir") 2>/dev/null && [[ -w $backup_dir ]] \
    || fail "cannot write the backup into $backup_dir (no such folder or no right to write there): name another with --backup-dir. Nothing was changed."
  file=$backup_dir/$DB-$(date +%Y%m%d-%H%M%S).dump
  say "Backup of $DB into $file"
  if ! err=$(umask 077 && PGOPTIONS='-c client_min_messages=warning' "$PG_DUMP" -w -Fc -h "$HOST" -p "$PORT" -U "$USER_NAME" -f "$file" "$DB" 2>&1); then
    rm -f "$file"
    fail "the backup could not be written (${err//$'\n'/ }); the upgrade did not start. Nothing was changed."
  fi
  chmod 0600 "$file"
fi

# ---------------------------------------------------------------------------
# The upgrade: one transaction

lock_timeout_sql="set local lock_timeout = '${lock_wait}s';"
if [[ $has_record != t ]]; then
  # The record itself: created by the folder's first step, which a database
  # older than the record does not hold; the steps its structure holds are
  # recorded with it.
  first=''
  for e in "${pending[@]}"; do [[ ${e##*/} == 0001_* ]] && { first=$e; break; }; done
  [[ -n $first ]] || fail "db/${folders[0]}/steps has no step 0001 creating the record of versions. Nothing was changed."
fi

# Before each part a marker on standard error names it, so that the server's
# words after the last marker are those of the part that failed. What the
# steps' own selects return is nobody's to read.
{
  printf 'begin;\n%s\n' "$lock_timeout_sql"
  printf '\\o /dev/null\n'
  for i in "${!pending[@]}"; do
    e=${pending[$i]}
    folder=${e%%|*} file_s=${e#*|}
    name=$(yrk_dbv_step_name "$file_s")
    meta_arg m1 "@@step $i"
    meta_arg m2 "Step $folder/$name: $(step_title "$file_s")"
    meta_arg m3 "$file_s"
    rewrites=$(step_rewrites "$file_s")
    printf '\\warn %s\n\\echo %s\n' "$m1" "$m2"
    # The rows a rewriting step writes: those of this transaction after it,
    # less those before it.
    for t in $rewrites; do
      printf "select count(*) as rw_%s_before from %s where xmin = pg_current_xact_id()::xid \\gset\n" "$t" "$t"
    done
    printf '\\i %s\n' "$m3"
    printf '%s\n' "$lock_timeout_sql"
    for t in $rewrites; do
      printf "select count(*) - :rw_%s_before as rw from %s where xmin = pg_current_xact_id()::xid \\gset\n" "$t" "$t"
      meta_arg m1 "    $t: :rw row(s) rewritten"
      printf '\\echo %s\n' "${m1//:rw/\':rw\'}"
    done
    if ((i == 0)) && [[ $has_record != t ]]; then
      for f in "${folders[@]}"; do
        lit l1 "$f"
        printf "insert into versiune_baza (folder, logica) values (%s, 'inainte de actualizare');\n" "$l1"
      done
      for p in "${baseline_steps[@]}"; do
        lit l1 "${folders[0]}"
        lit l2 "$p"
        lit l3 "$baseline_note"
        printf "insert into pas_aplicat (folder, pas, mod, nota) values (%s, %s, 'gasit', %s);\n" "$l1" "$l2" "$l3"
      done
    fi
    lit l1 "$folder"
    lit l2 "$name"
    printf "insert into pas_aplicat (folder, pas, mod) values (%s, %s, 'actualizare');\n" "$l1" "$l2"
  done
  printf '\\o\n\\warn @@logic\n'
  printf '\\echo %s\n\\o /dev/null\n' "'Logic: functions, views, triggers and checks made again from db/${folders[*]}'"
  # What the program owns, as the reference has it.
  printf 'create temp table yrk_owned (kind text, name text) on commit drop;\n'
  meta_arg m1 "$owned"
  printf "\\\\copy yrk_owned from %s with (format csv, delimiter '|', quote E'\\\\x02')\n" "$m1"
  for x in $(<"$ref_dir/extensions.txt"); do printf 'create extension if not exists %s;\n' "$x"; done
  # Nothing the logic's drop would take with it may be stored data.
  printf 'do $chk$\ndeclare\n    n text;\nbegin\n'
  printf '    with f as (%s)\n' "$own_functions"
  cat <<'SQL'
    select string_agg(distinct pg_describe_object(d.classid, d.objid, d.objsubid), '; ') into n
      from pg_depend d
     where d.refclassid = 'pg_proc'::regclass and d.refobjid in (select oid from f) and d.deptype = 'n'
       and d.classid not in ('pg_proc'::regclass, 'pg_rewrite'::regclass, 'pg_trigger'::regclass,
                             'pg_event_trigger'::regclass, 'pg_constraint'::regclass, 'pg_attrdef'::regclass,
                             'pg_class'::regclass);
    if n is not null then
        raise exception 'stored objects call the functions to be made again: %', n;
    end if;
end;
$chk$;
SQL
  # The company's checks, defaults and indexes that call the program's
  # functions: read before the drop, made again after it.
  printf 'create temp table yrk_calling_kept on commit drop as\n'
  calling_sql
  cat <<'SQL'
select format('alter table %s add constraint %I %s;', conrelid::regclass, conname, def) as s from checks
 where conrelid::regclass || ' ' || conname not in (select name from yrk_owned where kind = 'constraint')
union all
select format('alter table %s alter column %I set default %s;', adrelid::regclass, a.attname, def)
  from defaults join pg_attribute a on a.attrelid = adrelid and a.attnum = adnum
 where adrelid::regclass || ' ' || a.attname not in (select name from yrk_owned where kind = 'default')
union all
select def || ';' from indexes
 where indexrelid::regclass::text not in (select name from yrk_owned where kind = 'index');
SQL
  calling_sql
  cat <<'SQL'
, drops as (
  select format('alter table %s drop constraint %I;', conrelid::regclass, conname) as s from checks
  union all
  select format('alter table %s alter column %I drop default;', adrelid::regclass,
                (select attname from pg_attribute where attrelid = adrelid and attnum = adnum)) from defaults
  union all
  select format('drop index %s;', indexrelid::regclass) from indexes)
select s from drops \gexec
select format('drop event trigger %I;', evtname) from pg_event_trigger e
 where not exists (select 1 from pg_depend d where d.classid = 'pg_event_trigger'::regclass and d.objid = e.oid
                      and d.deptype = 'e')
   and evtname in (select name from yrk_owned where kind = 'event trigger')
   and evtname not in (select name from yrk_owned where kind = 'kept') \gexec
select format('drop view if exists %s cascade;', string_agg(c.oid::regclass::text, ', '))
  from pg_class c where c.relnamespace = 'public'::regnamespace and c.relkind in ('v', 'm')
   and c.relname in (select name from yrk_owned where kind = 'view')
having count(*) > 0 \gexec
select format('drop trigger %I on %s;', t.tgname, t.tgrelid::regclass)
  from pg_trigger t join pg_class c on c.oid = t.tgrelid
 where not t.tgisinternal and c.relnamespace = 'public'::regnamespace
   and t.tgrelid::regclass || ' ' || t.tgname in (select name from yrk_owned where kind = 'trigger') \gexec
SQL
  printf 'select format(%s, string_agg(oid::regprocedure::text, %s)) from (%s) f having count(*) > 0 \\gexec\n' \
    "'drop routine %s cascade;'" "', '" "$own_functions"
  meta_arg m1 "$work/logic.sql"
  meta_arg m2 "$ref_dir/calling.sql"
  printf '\\i %s\nset search_path = public;\n%s\n\\i %s\n' "$m1" "$lock_timeout_sql" "$m2"
  printf 'select s from yrk_calling_kept \\gexec\n'
  # The company's own objects the drop took, made again in the order the
  # dump has them. Each that fails is rolled back to before it and noted, so
  # that every one that cannot stand on the new logic is named; then the
  # whole upgrade stops.
  printf 'create temp table yrk_cofail (i int) on commit drop;\n\\set ON_ERROR_STOP 0\n\\set ON_ERROR_ROLLBACK on\n'
  for i in "${!company_objects[@]}"; do
    o=${company_objects[$i]}
    k=${o%%|*} n=${o#*|}
    lit l1 "$n"
    case $k in
      function) gone="select to_regprocedure('public.' || $l1) is null as gone" ;;
      view | 'materialized view' | index) gone="select to_regclass(format('public.%I', $l1)) is null as gone" ;;
      trigger) gone="select not exists (select 1 from pg_trigger where tgrelid = to_regclass(format('public.%I', split_part($l1, ' ', 1))) and tgname = split_part($l1, ' ', 2)) as gone" ;;
      'event trigger') gone="select not exists (select 1 from pg_event_trigger where evtname = $l1) as gone" ;;
    esac
    meta_arg m1 "@@company $i"
    meta_arg m2 "$work/co/$((i + 1)).sql"
    printf '\\warn %s\n%s \\gset\n\\if :gone\n\\i %s\n' "$m1" "$gone" "$m2"
    [[ $k == 'materialized view' ]] && printf 'refresh materialized view public.%s;\n' "$n"
    meta_arg m1 "  the company's $k ${n} made again on the new logic"
    printf '\\if :ERROR\ninsert into yrk_cofail values (%s);\n\\else\n\\echo %s\n\\endif\n' "$i" "$m1"
    printf 'set search_path = public;\n%s\n\\endif\n' "$lock_timeout_sql"
  done
  printf '\\set ON_ERROR_ROLLBACK off\n\\set ON_ERROR_STOP 1\n\\warn @@company_failed\n'
  printf 'select not exists (select 1 from yrk_cofail) as company_ok \\gset\n'
  printf '\\if :company_ok\n\\else\n'
  printf "do \$e\$ begin raise exception 'objects of the company''s cannot stand on this version'; end \$e\$;\n"
  printf '\\endif\n'
  # The stored structure the steps made must be what a new database of this
  # version is built with (a change of db/ that came without its step shows
  # here), compared by meaning; the company's own columns, tables and
  # constraints besides are kept.
  printf '\\warn @@structure\n'
  structure_sql | grep -v "^select left(md5(line)"
  printf 'create temp table yrk_ref_struct (hl text) on commit drop;\n'
  meta_arg m1 "$ref_dir/ref.structure"
  printf "\\\\copy yrk_ref_struct from %s with (format csv, delimiter E'\\\\x01', quote E'\\\\x02')\n" "$m1"
  meta_arg m1 "$work/structure.diff"
  meta_arg m2 "$work/structure.extra"
  cat <<SQL
create temp table yrk_cmp on commit drop as
with r as (select substr(hl, 12) as line from yrk_ref_struct),
     rk as (select substring(line from '^(col \S+|con \S+ \S+) ') as k, line from r),
     dk as (select substring(line from '^(col \S+|con \S+ \S+) ') as k, line from yrk_struct)
select 'missing' as what, rk.line as ref, null::text as db from rk left join dk using (k) where dk.k is null
union all
select 'differs', rk.line, dk.line from rk join dk using (k) where rk.line <> dk.line
union all
select 'extra', null, dk.line from dk left join rk using (k) where rk.k is null;
\\o $m1
select format('< %s', ref) from yrk_cmp where what in ('missing', 'differs')
union all select format('> %s', db) from yrk_cmp where what = 'differs' order by 1;
\\o $m2
select db from yrk_cmp where what = 'extra' order by 1;
\\o
\\o /dev/null
select not exists (select 1 from yrk_cmp where what <> 'extra') as structure_ok \\gset
SQL
  printf '\\if :structure_ok\n'
  # The issuers who cannot print until they are given a report password.
  if [[ " ${folders[*]} " == *" company "* ]]; then
    meta_arg m1 "$work/issuers"
    printf "\\\\o %s\nselect emitent from emitent where coalesce(operator_parola, '') = '' and not discontinued order by emitent;\n\\\\o /dev/null\n" "$m1"
  fi
  printf '\\warn @@version\n'
  for f in "${folders[@]}"; do
    lit l1 "${logic_want[$f]}"
    lit l2 "$f"
    printf "update versiune_baza set logica = %s, actualizata = localtimestamp(0) where folder = %s;\n" "$l1" "$l2"
  done
  printf 'commit;\n\\else\nrollback;\n\\endif\n'
} >"$work/upgrade.sql"

# part_name MARKER: what the marker's part is, for the administrator.
part_name() {
  local e name
  case $1 in
    step\ *)
      e=${pending[${1#step }]}
      name=$(yrk_dbv_step_name "${e#*|}")
      printf 'step %s/%s' "${e%%|*}" "$name" ;;
    company\ *)
      e=${company_objects[${1#company }]}
      printf "the company's own %s %s" "${e%%|*}" "${e#*|}" ;;
    logic) printf 'making the logic again' ;;
    structure) printf 'comparing the tables with a new database of this version' ;;
    version) printf 'writing the version' ;;
    *) printf 'the upgrade' ;;
  esac
}

psql_status=0
sql -At -f "$work/upgrade.sql" 2>"$work/upgrade.err" || psql_status=$?
# The part that failed: the last one named on standard error; the server's
# words follow it.
part='' out=''
declare -A part_out=()
while IFS= read -r line; do
  if [[ $line =~ ^@@(.*)$ ]]; then
    [[ -n $part && -n $out ]] && part_out[$part]=$out
    part=${BASH_REMATCH[1]} out=''
  else
    out+=${out:+$'\n'}$line
  fi
done <"$work/upgrade.err"
if ((psql_status != 0)) && [[ $part == company_failed ]]; then
  printf "Upgrade stopped: objects of the company's own cannot stand on this version (they read what it no longer has):\n" >&2
  for i in "${!company_objects[@]}"; do
    [[ -n ${part_out[company $i]:-} ]] || continue
    e=${part_out[company $i]}
    e=$(grep -m1 -E 'ERROR|error' <<<"$e" || printf '%s' "$e")
    printf "  the company's %s %s: %s\n" "${company_objects[$i]%%|*}" "${company_objects[$i]#*|}" "${e#*ERROR:  }" >&2
  done
  printf 'The whole upgrade is one transaction: it was rolled back, and %s is as it was before the upgrade. Change or drop them (the backup keeps them), then run the upgrade again.\n' "$DB" >&2
  exit 1
fi
if ((psql_status != 0)); then
  what=$(part_name "$part")
  if ((psql_status > 128)) || [[ -z $out || $out == *Terminated* || $out == *"server closed the connection"* \
    || $out == *"terminating connection"* ]]; then
    reason="the session running it was ended (the psql process killed, or the server stopped or ended the session) before it finished"
  else
    reason="the server said: ${out//$'\n'/ }"
  fi
  printf 'Upgrade stopped at %s: %s. The whole upgrade is one transaction: it was rolled back, and %s is as it was before the upgrade.\n' \
    "$what" "$reason" "$DB" >&2
  if [[ $part == company\ * ]]; then
    printf "That object of the company's cannot stand on this version (it reads what the version no longer has): change or drop it (the backup keeps it), then run the upgrade again.\n" >&2
  elif [[ $out == *"depends on"* ]]; then
    printf "The objects named above, the company's own, read what the step removes: change or drop them (the backup keeps them), then run the upgrade again.\n" >&2
  fi
  if [[ $out == *"lock timeout"* ]]; then
    printf 'Sessions on the database:\n' >&2
    report_holders
  fi
  [[ $part == company\ * || $out == *"depends on"* ]] || printf 'Mend the cause, then run the upgrade again.\n' >&2
  exit 1
fi
if [[ -s $work/structure.diff ]]; then
  printf 'Upgrade stopped: after every step and the logic of this version, the tables of %s differ from a new database of this version (< new, > %s): a step is missing from db/%s/steps, or the database lacks part of the program'"'"'s tables (a restore that stopped midway). It was rolled back: %s is as it was before the upgrade.\n' \
    "$DB" "$DB" "${folders[0]}" "$DB" >&2
  head -n 40 "$work/structure.diff" >&2
  exit 1
fi

# The company's own columns, tables and constraints, kept.
if [[ -s $work/structure.extra ]]; then
  declare -A own_tables=()
  while IFS='|' read -r k n; do [[ $k == table ]] && own_tables[$n]=1; done <"$owned"
  while read -r kind a b _; do
    case $kind in
      col) [[ -n ${own_tables[${a%%.*}]:-} ]] && kept_list+=("column $a") ;;
      con) [[ -n ${own_tables[$a]:-} ]] && kept_list+=("constraint $b on $a") ;;
    esac
  done <"$work/structure.extra"
fi
if ((${#kept_list[@]})); then
  say "Kept, the company's own: $(printf '%s, ' "${kept_list[@]}" | sed 's/, $//')."
fi
say "Done: $DB is at this version."
if [[ -s $work/issuers ]]; then
  say "These issuers have no report password and cannot print until they are given one: $(paste -sd, "$work/issuers" | sed 's/,/, /g')."
  say "  Give each one (db/README.md, \"Report passwords\"): psql -h $HOST -p $PORT -U $USER_NAME -d $DB -c \"update emitent set operator_parola = 'PASSWORD' where emitent = 'ISSUER'\""
fi
if [[ -n $file ]]; then
  say "The backup of $DB as it was before: $file. To put it back: pg_restore -h $HOST -p $PORT -U $USER_NAME --clean --if-exists -d $DB $file"
fi

# The reference: dropped unless it was named, or is to be kept.
if [[ -n $named_reference ]]; then
  say "The reference database $reference was named with --reference: left as it is."
elif [[ -n $keep_reference ]]; then
  say "The reference database $reference stays on the server (--keep-reference)."
else
  exec 9>"$ref_lock"
  if flock -w 60 9 && sql -v r="$reference" <<<'drop database if exists :"r" with (force);' >/dev/null 2>&1; then
    say "The reference database $reference$([[ -n $built_reference ]] && printf ', built for this upgrade,') was dropped."
  else
    say "The reference database $reference could not be dropped: drop it when no upgrade runs (drop database $reference)."
  fi
  exec 9>&-
fi
