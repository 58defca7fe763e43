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
#   --fingerprint      print the fingerprint of the database's stored structure
#                      (the first field of a line of baselines.txt), and stop
#
# YRK_UPGRADE_CACHE, when it names a folder only this user may write, keeps
# there the logic read from each reference database, so that upgrades of
# several databases of one version (run one after the other or side by side)
# read it once.
#
# The password is read as psql reads it (PGPASSWORD, ~/.pgpass); the script
# never asks for it. The database's folder of db/ is read from its record of
# its version (versiune_baza) or, for a database built before that record
# existed, recognised by its stored structure (db/<folder>/steps/baselines.txt).
# Then, in order:
#   1. every upgrade step of the folder the database does not hold
#      (db/<folder>/steps/NNNN_name.sql, by number), each in a transaction of
#      its own together with its row in pas_aplicat, so that a failing step
#      leaves the database at the last whole step;
#   2. the logic (functions, views, triggers, event triggers, and the checks,
#      defaults and indexes that call the database's own functions) dropped and
#      made again as a new build from this version's files has it, in one
#      transaction, copied from a reference database built from the files
#      numbered below 900 (the demo's left out);
#   3. the folder's logic hash written into versiune_baza.
# Run again after a failure has been mended, it goes on from where it stopped;
# run on a database that is up to date, it changes nothing.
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
  sed -n '5,20p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

print_fingerprint='' dry_run='' backup=1 backup_dir='' lock_wait=10 second='' reference=''
args=()
while (($#)); do
  case $1 in
    --dry-run) dry_run=1 ;;
    --no-backup) backup='' ;;
    --backup-dir) backup_dir=${2:?}; shift ;;
    --lock-wait) lock_wait=${2:?}; shift ;;
    --second-company) second=1 ;;
    --reference) reference=${2:?}; shift ;;
    --fingerprint) print_fingerprint=1 ;;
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

# structure_sql: the lines a database built before the record of versions is
# known by: its tables' columns and their constraints (trigger constraints
# are logic), sorted.
read -r -d '' STRUCTURE_SQL <<'SQL' || true
select line from (
  select format('col %s.%s %s %s %s', c.relname, a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull,
                coalesce(pg_get_expr(d.adbin, d.adrelid), '')) as line
    from pg_attribute a
    join pg_class c on c.oid = a.attrelid and c.relkind = 'r' and c.relnamespace = 'public'::regnamespace
    left join pg_attrdef d on d.adrelid = a.attrelid and d.adnum = a.attnum
   where a.attnum > 0 and not a.attisdropped
     and c.relname not in ('versiune_baza', 'pas_aplicat')
  union all
  select format('con %s %s %s', c.conrelid::regclass, c.conname, pg_get_constraintdef(c.oid))
    from pg_constraint c
   where c.connamespace = 'public'::regnamespace and c.conrelid <> 0 and c.contype <> 't'
     and c.conrelid::regclass::text not in ('versiune_baza', 'pas_aplicat')) x
order by line collate "C";
SQL
structure_sql() { printf '%s\n' "$STRUCTURE_SQL"; }

# What the database records, read in one session (each session is a server
# process started and a login): whether it holds the record of its version;
# if so, its folders with their logic hash and the steps it holds; if not,
# whether it has any of the program's tables, and its structure.
if ! info=$( {
    read -r -d '' RECORD_SQL <<'SQL' || true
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

if [[ -n $print_fingerprint ]]; then
  structure_sql | sql -At | sha256sum | cut -c1-16
  exit 0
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
  # The structure's lines follow the line 'structure', as psql printed them.
  lines=${info#*$'\n'structure}
  lines=${lines#$'\n'}
  if [[ -n $lines ]]; then
    fp=$(printf '%s\n' "$lines" | sha256sum | cut -c1-16)
  else
    fp=$(printf '' | sha256sum | cut -c1-16)
  fi
  match=''
  for b in "$DB_DIR"/*/steps/baselines.txt; do
    [[ -f $b ]] || continue
    while read -r first rest; do
      [[ $first == "$fp" ]] && { match="$first $rest"; break 2; }
    done <"$b"
  done
  if [[ -z $match ]]; then
    if [[ $known == 0 ]]; then
      fail "$DB is not one of the program's databases (no record of its version, none of its tables). Nothing was changed."
    fi
    fail "$DB holds no record of its version and its structure (fingerprint $fp) is none this upgrade knows: it was built by a version it cannot bring forward. Nothing was changed."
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

step_title() { sed -n '1s/^-- *//p' "$1"; }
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
# The backup

if [[ -n $backup ]]; then
  if [[ -z $backup_dir ]]; then
    data_dir=$(sql -At -c 'show data_directory' 2>/dev/null) \
      || fail "cannot ask the server where its data folder is (the login is no superuser): name a folder for the backup with --backup-dir. Nothing was changed."
    backup_dir=$(dirname "$data_dir")/backup
  fi
  mkdir -p "$backup_dir" 2>/dev/null && [[ -w $backup_dir ]] \
    || fail "cannot write the backup into $backup_dir (no such folder or no right to write there): name another with --backup-dir. Nothing was changed."
  file=$backup_dir/$DB-$(date +%Y%m%d-%H%M%S).dump
  say "Backup of $DB into $file"
  if ! err=$(PGOPTIONS='-c client_min_messages=warning' "$PG_DUMP" -w -Fc -h "$HOST" -p "$PORT" -U "$USER_NAME" -f "$file" "$DB" 2>&1); then
    rm -f "$file"
    fail "the backup could not be written (${err//$'\n'/ }); the upgrade did not start. Nothing was changed."
  fi
fi

# ---------------------------------------------------------------------------
# The steps

lock_timeout_sql="set local lock_timeout = '${lock_wait}s';"
if [[ $has_record != t ]]; then
  # The record itself: created by the folder's first step, which a database
  # older than the record does not hold; the steps its structure holds are
  # recorded in the same transaction.
  first=''
  for e in "${pending[@]}"; do [[ ${e##*/} == 0001_* ]] && { first=$e; break; }; done
  [[ -n $first ]] || fail "db/${folders[0]}/steps has no step 0001 creating the record of versions."
fi

# The steps run on one session, each in a transaction of its own with its row
# in pas_aplicat; psql stops at the first that fails, its transaction rolled
# back. Before each step a marker on standard error names it, so that the
# server's words after the last marker are those of the step that failed.
# What the steps' own selects return is nobody's to read.
if ((${#pending[@]})); then
  {
    printf '\\o /dev/null\n'
    for i in "${!pending[@]}"; do
      e=${pending[$i]}
      folder=${e%%|*} file=${e#*|}
      name=${file##*/}
      name=${name%.sql}
      title=''
      IFS= read -r title <"$file" || true
      if [[ $title == --* ]]; then
        title=${title#--}
        title=${title#"${title%%[! ]*}"}
      else
        title=''
      fi
      meta_arg m1 "@@step $i"
      meta_arg m2 "Step $folder/$name: $title"
      meta_arg m3 "$file"
      printf '\\warn %s\n\\echo %s\nbegin;\n%s\n\\i %s\n' "$m1" "$m2" "$lock_timeout_sql" "$m3"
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
      printf "insert into pas_aplicat (folder, pas, mod) values (%s, %s, 'actualizare');\ncommit;\n" "$l1" "$l2"
    done
  } >"$work/steps.sql"
  if ! sql -f "$work/steps.sql" 2>"$work/steps.err"; then
    # The step that failed: the last one named on standard error (the first
    # when the session itself could not start); the server's words follow it.
    failed=0 out=''
    while IFS= read -r line; do
      if [[ $line =~ ^@@step\ ([0-9]+)$ ]]; then
        failed=${BASH_REMATCH[1]} out=''
      else
        out+=${out:+$'\n'}$line
      fi
    done <"$work/steps.err"
    e=${pending[$failed]}
    name=${e#*|}
    name=${name##*/}
    name=${name%.sql}
    printf 'Upgrade stopped: step %s/%s failed and was rolled back. The server said: %s\n' "${e%%|*}" "$name" "${out//$'\n'/ }" >&2
    if [[ $out == *"lock timeout"* ]]; then
      printf 'Sessions on the database:\n' >&2
      report_holders
    fi
    last_whole='the version it had before'
    if ((failed > 0)); then
      e=${pending[$((failed - 1))]}
      name=${e#*|}
      name=${name##*/}
      last_whole="step ${e%%|*}/${name%.sql}"
    fi
    printf '%s is at %s. Mend the cause, then run the upgrade again: it goes on from this step.\n' "$DB" "$last_whole" >&2
    exit 1
  fi
  has_record=t
fi
if [[ $has_record != t ]]; then
  fail "no step created the record of versions in $DB."
fi

# ---------------------------------------------------------------------------
# The logic

# Objects of the database's own logic: the functions of the schema (not an
# extension's), and what calls them.
own_functions="select p.oid from pg_proc p
                where p.pronamespace = 'public'::regnamespace
                  and not exists (select 1 from pg_depend e where e.classid = 'pg_proc'::regclass
                                     and e.objid = p.oid and e.deptype = 'e')"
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
# server under a name carrying their hash, so that the next database of the
# same version is upgraded without building it again.
# A folder without logic files (the demo's second company) adds nothing to it.
dirs=() ref_folders=()
for f in "${folders[@]}"; do
  [[ -n $(yrk_dbv_logic_files "$DB_DIR/$f") ]] || continue
  dirs+=("$DB_DIR/$f") ref_folders+=("$f")
done
ref_hash=$(for f in "${ref_folders[@]}"; do printf '%s\n' "${logic_want[$f]}"; done | sha256sum | cut -c1-12)
if [[ -z $reference ]]; then
  key=$(IFS=_; printf '%s' "${ref_folders[*]}")
  reference=yrk_ref_${key}_$ref_hash
fi
# Upgrades of several databases at once build the reference and read its
# logic once: the others wait.
lock_name=$HOST-$PORT-$reference
exec 9>"${TMPDIR:-/tmp}/yrk-upgrade-${lock_name//[^A-Za-z0-9_.-]/_}.lock"
flock -w 900 9 || fail "another upgrade has been building the reference database $reference for 15 minutes."
if [[ -n ${key:-} ]]; then
  # The references of other versions of the same folders go.
  exists=$(sql -At -v re="^yrk_ref_${key}_[0-9a-f]{12}\$" -v r="$reference" <<'SQL'
select format('drop database if exists %I', datname) from pg_database where datname ~ :'re' and datname <> :'r' \gexec
select count(*) from pg_database where datname = :'r';
SQL
  )
  if [[ $exists == 0 ]]; then
    say "Building the reference database $reference from the logic files of db/${ref_folders[*]}"
    tmp=${reference}__new
    sql -v r="$tmp" <<<'drop database if exists :"r"; create database :"r" template template0;' >/dev/null \
      || fail "cannot create the reference database $tmp (the login may create no database: give one with --reference)."
    list=$work/files
    for d in "${dirs[@]}"; do yrk_dbv_logic_files "$d"; done >"$list"
    if ! out=$( {
        while IFS= read -r f; do
          printf 'begin;\n\\i %s\ncommit;\ndiscard all;\n' "$(yrk_dbv_sql_literal "$f")"
        done <"$list"
        printf 'begin;\n'
        yrk_dbv_record_built_sql "${dirs[@]}"
        printf 'commit;\n'
      } | sql_on "$tmp" -f - 2>&1 >/dev/null); then
      sql -v r="$tmp" <<<'drop database if exists :"r";' >/dev/null || true
      fail "the reference database could not be built from this version's files: ${out//$'\n'/ }"
    fi
    sql -v r="$tmp" -v n="$reference" <<<'alter database :"r" rename to :"n";' >/dev/null
  fi
fi

# The reference's logic as SQL: its functions, views, triggers, event
# triggers and comments from its dump; then, from its catalogue, the checks,
# defaults and indexes that call its own functions (the dump writes those
# inside the tables); and its stored structure, which the upgraded database's
# must equal. Kept in YRK_UPGRADE_CACHE when that names a folder of this user's
# that no one else may write (its files are run as SQL).
cache=''
if [[ -n ${YRK_UPGRADE_CACHE:-} && -d $YRK_UPGRADE_CACHE && -O $YRK_UPGRADE_CACHE \
  && -z $(find "$YRK_UPGRADE_CACHE" -maxdepth 0 -perm /022) ]]; then
  cache=$YRK_UPGRADE_CACHE/${lock_name//[^A-Za-z0-9_.-]/_}
fi
if [[ -n $cache && -d $cache ]]; then
  ref_dir=$cache
else
  ref_dir=$work/ref
  mkdir "$ref_dir"
  if ! ref_logic=$( {
      printf 'select folder || %s || logica from versiune_baza order by folder;\n' "'|'"
      meta_arg m1 "$ref_dir/calling.sql"
      printf '\\o %s\n' "$m1"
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
    } | sql_on "$reference" -At -f - 2>/dev/null); then
    ref_logic=''
  fi
  declare -A ref_have=()
  while IFS='|' read -r f h; do [[ -n $f ]] && ref_have[$f]=$h; done <<<"$ref_logic"
  for f in "${ref_folders[@]}"; do
    [[ ${ref_have[$f]:-} == "${logic_want[$f]}" ]] \
      || fail "the reference database $reference was not built from this version's db/$f."
  done
  "$PG_DUMP" -w -Fc -s -h "$HOST" -p "$PORT" -U "$USER_NAME" -f "$work/ref.dump" "$reference" \
    || fail "cannot read the reference database $reference."
  "$PG_RESTORE" -l "$work/ref.dump" \
    | awk '/^;/ { next }
           { if (match($0, /^[0-9]+; [0-9]+ [0-9]+ /)) { rest = substr($0, RLENGTH + 1) } else next }
           rest ~ /^(FUNCTION|PROCEDURE|AGGREGATE|VIEW|TRIGGER|EVENT TRIGGER|RULE|COMMENT) / { print }' >"$work/logic.list"
  "$PG_RESTORE" --no-owner --no-privileges -L "$work/logic.list" -f "$ref_dir/logic.sql" "$work/ref.dump"
  if [[ -n $cache ]] && mv -T "$ref_dir" "$cache" 2>/dev/null; then
    ref_dir=$cache
  fi
fi
exec 9>&-

{
  printf 'begin;\n%s\n' "$lock_timeout_sql"
  # Nothing the logic's drop would take with it may be stored data.
  printf 'do $chk$\ndeclare\n    n text;\nbegin\n'
  printf '    with f as (%s)\n' "$own_functions"
  read -r -d '' STORED_CALLERS_SQL <<'SQL' || true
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
  printf '%s\n' "$STORED_CALLERS_SQL"
  calling_sql
  read -r -d '' DROPS_SQL <<'SQL' || true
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
                      and d.deptype = 'e') \gexec
select format('drop view if exists %s cascade;', string_agg(c.oid::regclass::text, ', '))
  from pg_class c where c.relnamespace = 'public'::regnamespace and c.relkind in ('v', 'm')
having count(*) > 0 \gexec
select format('drop trigger %I on %s;', t.tgname, t.tgrelid::regclass)
  from pg_trigger t join pg_class c on c.oid = t.tgrelid
 where not t.tgisinternal and c.relnamespace = 'public'::regnamespace \gexec
SQL
  printf '%s\n' "$DROPS_SQL"
  printf 'select format(%s, string_agg(oid::regprocedure::text, %s)) from (%s) f having count(*) > 0 \\gexec\n' \
    "'drop routine %s cascade;'" "', '" "$own_functions"
  meta_arg m1 "$ref_dir/logic.sql"
  meta_arg m2 "$ref_dir/calling.sql"
  printf '\\i %s\nset search_path = public;\n\\i %s\n' "$m1" "$m2"
  for f in "${folders[@]}"; do
    lit l1 "${logic_want[$f]}"
    lit l2 "$f"
    printf "update versiune_baza set logica = %s, actualizata = localtimestamp(0) where folder = %s;\n" "$l1" "$l2"
  done
  printf 'commit;\n'
  # Then, on the same session, the stored structure the steps made.
  meta_arg m1 "$work/db.structure"
  printf '\\o %s\n' "$m1"
  structure_sql
} >"$work/recreate.sql"

say "Logic: functions, views, triggers and checks made again from db/${folders[*]}"
if ! out=$(sql -At -f "$work/recreate.sql" 2>&1 >/dev/null); then
  printf 'Upgrade stopped: making the logic again failed and was rolled back. The server said: %s\n' "${out//$'\n'/ }" >&2
  if [[ $out == *"lock timeout"* ]]; then
    printf 'Sessions on the database:\n' >&2
    report_holders
  fi
  printf '%s holds every step applied, with its previous logic. Mend the cause, then run the upgrade again.\n' "$DB" >&2
  exit 1
fi
# What the steps made of the stored structure must be what a new database of
# this version is built with: a change of db/ that came without its step
# shows here.
if ! diff "$ref_dir/ref.structure" "$work/db.structure" >"$work/structure.diff"; then
  printf 'Upgrade stopped: %s holds every step and the logic of this version, but its tables differ from a new database of this version (< new, > %s): a step is missing from db/%s/steps.\n' \
    "$DB" "$DB" "${folders[0]}" >&2
  grep '^[<>]' "$work/structure.diff" | head -n 40 >&2
  exit 1
fi
say "Done: $DB is at this version."
