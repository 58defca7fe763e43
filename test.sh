#!/usr/bin/env bash
# The set-up of run.sh without starting the program, plus the template
# database the tests clone, then every test. Exits non-zero when anything fails.
# Arguments go to ctest: ./test.sh -R tst_contare builds and runs only the
# programs named so (and what they link).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
# shellcheck source=scripts/lib.sh
source scripts/lib.sh

in_ci() { [[ ${CI:-} == true || ${CI:-} == 1 ]]; }

yrk_ensure_packages
yrk_lock
yrk_build_tests "$@"
yrk_setup_databases
yrk_step "Checking the test template $YRK_TEMPLATE_DB"
yrk_db_template
yrk_drop_stale_test_dbs
yrk_unlock

# A CI run leaves nothing behind: the cluster it started is stopped, and one
# it created outside the checkout is removed.
# shellcheck disable=SC2317 # called by the trap
cleanup() {
  yrk_pg_stop >/dev/null || true
  if [[ -n $PG_CREATED && $PG_BASE == /tmp/* ]]; then
    rm -rf "$PG_BASE"
  fi
}
if in_ci && [[ -n $PG_STARTED ]]; then
  trap cleanup EXIT
fi

yrk_test_env

yrk_step "Running the tests"
status=0
ctest --test-dir "$YRK_BUILD_DIR" --output-on-failure -j"$(yrk_jobs)" "$@" || status=$?

if ! in_ci && ! yrk_has_display; then
  yrk_display_hint
fi
exit "$status"
