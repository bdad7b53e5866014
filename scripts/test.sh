#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite in the
# normal build and in the sanitizer build, then a short run of every fuzz
# target from the sanitizer build. Fails on any failure; ends with a table of
# how long each step took.
set -euo pipefail
cd "$(dirname "$0")/.."

steps=()
step() {
  local name=$1 start=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  steps+=("$(printf '%-16s %5ds  %s' "$name" $((SECONDS - start)) "$([ $status = 0 ] && echo ok || echo FAILED)")")
  if [ $status != 0 ]; then report; exit $status; fi
}
report() {
  echo
  echo "step              time  result"
  printf '%s\n' "${steps[@]}"
  echo "total            $(printf '%5d' $SECONDS)s"
}

# The suite, with a line only for a test that does not pass and the summary.
run_tests() {
  ctest --preset "$1" -j "$(nproc)" |
    grep -vE '^ *(Start +[0-9]+:|[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec)'
}

step "set-up" bash scripts/setup.sh
for preset in default asan; do
  step "build $preset" bash scripts/build.sh "$preset"
  step "test $preset" run_tests "$preset"
done
step "fuzz" bash scripts/fuzz.sh
report
