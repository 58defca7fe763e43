# shellcheck shell=bash
# The version of a database's logic, shared by scripts/lib.sh (a new build
# records it) and scripts/upgrade.sh (an upgrade brings a database to it).
#
# A database records, per folder of db/ it was built from (versiune_baza):
# the hash of the folder's files that hold its structure and logic (those
# numbered below 900, the demo's files left out) and every upgrade step of
# the folder (db/<folder>/steps/NNNN_name.sql) applied to it (pas_aplicat).
# The program compiles in the same figures (cmake/DbVersion.cmake computes
# them the same way) and refuses a database that records others.

# yrk_dbv_logic_files DIR: the files of the folder's logic, one a line: those
# whose number is below 900.
yrk_dbv_logic_files() {
  local f n
  for f in "$1"/*.sql; do
    [[ -f $f ]] || continue
    n=${f##*/}
    n=${n%%_*}
    [[ $n =~ ^[0-9]+$ ]] && ((10#$n < 900)) && printf '%s\n' "$f"
  done
  return 0
}

# yrk_dbv_logic_hash DIR: sha256 of the lines "<file name> <sha256 of the
# file>" of the folder's logic files, sorted by name (byte order), each line
# ended by a newline.
yrk_dbv_logic_hash() {
  local files=() h f
  mapfile -t files < <(yrk_dbv_logic_files "$1")
  if ((${#files[@]})); then
    sha256sum -- "${files[@]}"
  fi | while read -r h f; do
    printf '%s %s\n' "${f##*/}" "$h"
  done | LC_ALL=C sort | sha256sum | cut -d' ' -f1
}

# yrk_dbv_steps DIR: the folder's upgrade steps in the order they apply (by
# their number), one path a line.
yrk_dbv_steps() {
  local d=$1/steps
  [[ -d $d ]] || return 0
  find "$d" -maxdepth 1 -type f -name '[0-9][0-9][0-9][0-9]_*.sql' -printf '%f\n' | LC_ALL=C sort \
    | while IFS= read -r f; do printf '%s\n' "$d/$f"; done
}

# yrk_dbv_step_name FILE: a step's name, its file's without .sql.
yrk_dbv_step_name() {
  local n=${1##*/}
  printf '%s\n' "${n%.sql}"
}

# yrk_dbv_sql_literal TEXT: TEXT as an SQL string literal.
yrk_dbv_sql_literal() {
  local s=${1//\'/\'\'}
  printf "'%s'" "$s"
}

# yrk_dbv_record_built_sql DIR...: the SQL a new build runs last (one
# transaction): each folder's logic hash, and every step of the folder as
# applied (a new database is born with what they change).
yrk_dbv_record_built_sql() {
  local dir folder step
  for dir in "$@"; do
    folder=${dir%/}
    folder=${folder##*/}
    printf 'insert into versiune_baza (folder, logica) values (%s, %s);\n' \
      "$(yrk_dbv_sql_literal "$folder")" "$(yrk_dbv_sql_literal "$(yrk_dbv_logic_hash "$dir")")"
    while IFS= read -r step; do
      printf "insert into pas_aplicat (folder, pas, mod) values (%s, %s, 'construire');\n" \
        "$(yrk_dbv_sql_literal "$folder")" "$(yrk_dbv_sql_literal "$(yrk_dbv_step_name "$step")")"
    done < <(yrk_dbv_steps "$dir")
  done
}
