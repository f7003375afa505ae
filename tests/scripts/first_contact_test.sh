#!/usr/bin/env bash
# tests/scripts/first_contact_test.sh CASE: what a new user sees from scripts/bootstrap and scripts/run, on
# stand-in commands (dpkg-query, id, sudo, apt-get, the build) in a folder of their own.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
case_name="${1:?case}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stubs="$work/bin"
mkdir -p "$stubs"
for tool in grep env sed mktemp rm cat dirname; do ln -s "$(command -v "$tool")" "$stubs/$tool"; done

# stub NAME BODY: a command that runs BODY (bash) and records its arguments in $work/calls.
stub() {
  printf '#!%s\necho "%s $*" >>"%s/calls"\n%s\n' "$BASH" "$1" "$work" "$2" >"$stubs/$1"
  chmod +x "$stubs/$1"
}
# dpkg-query says every package is installed except clang and sox (or none, with NOTHING_MISSING).
stub dpkg-query 'p="${@: -1}"; if [ -z "${NOTHING_MISSING:-}" ] && { [ "$p" = clang ] || [ "$p" = sox ]; }; then exit 1; fi; printf "install ok installed"'
stub apt-get 'echo "Get:1 stand-in $1 progress"'

fail() { echo "$case_name: $*"; echo "--- output:"; cat "$work/out"; echo "--- calls:"; cat "$work/calls" 2>/dev/null || true; exit 1; }
expect_in() { grep -qF -- "$1" "$work/out" || fail "expected \"$1\""; }
expect_not_in() { ! grep -qF -- "$1" "$work/out" || fail "did not expect \"$1\""; }
bootstrap() { status=0; PATH="$stubs" "$BASH" "$root/scripts/bootstrap" >"$work/out" 2>&1 || status=$?; }

case "$case_name" in
  BootstrapWithoutRootOrSudo)
    stub id 'echo 1000'
    bootstrap
    [ "$status" = 1 ] || fail "status $status, expected 1"
    expect_in "these Debian packages are missing: clang sox"
    expect_in "su -c 'apt-get update && apt-get install -y --no-install-recommends clang sox'"
    ! grep -q '^apt-get' "$work/calls" || fail "apt-get ran"
    ;;
  BootstrapAsRootShowsAptsProgress)
    stub id 'echo 0'
    bootstrap
    [ "$status" = 0 ] || fail "status $status"
    expect_in "bootstrap: installing clang sox"
    expect_in "Get:1 stand-in update progress"
    expect_in "Get:1 stand-in install progress"
    grep -qx 'apt-get install -y --no-install-recommends clang sox' "$work/calls" || fail "wrong install"
    ;;
  BootstrapThroughSudo)
    stub id 'echo 1000'
    stub sudo '"$@"'
    bootstrap
    [ "$status" = 0 ] || fail "status $status"
    grep -q '^sudo env DEBIAN_FRONTEND=noninteractive apt-get install' "$work/calls" || fail "no sudo install"
    expect_in "Get:1 stand-in install progress"
    ;;
  BootstrapQuietWhenNothingIsMissing)
    stub id 'echo 1000'
    NOTHING_MISSING=1 bootstrap
    [ "$status" = 0 ] || fail "status $status"
    [ ! -s "$work/out" ] || fail "printed something"
    ;;
  RunShowsTheBuildsErrors | RunSaysOnceThatItIsBuilding)
    tree="$work/tree"
    mkdir -p "$tree/scripts"
    cp "$root/scripts/run" "$tree/scripts/run"
    printf '#!%s\nexit 0\n' "$BASH" >"$tree/scripts/bootstrap"
    if [ "$case_name" = RunShowsTheBuildsErrors ]; then
      printf '#!%s\necho "[1/2] Building CXX object main.cpp.o"\necho "main.cpp:3:9: error: expected expression"\nexit 1\n' \
        "$BASH" >"$tree/scripts/build"
    else
      printf '#!%s\necho "[1/1] Linking brevaly"\nmkdir -p "%s/build/release/src"\nprintf "#!%s\\necho ran \\"\\$*\\"\\n" >"%s/build/release/src/brevaly"\nchmod +x "%s/build/release/src/brevaly"\n' \
        "$BASH" "$tree" "$BASH" "$tree" "$tree" >"$tree/scripts/build"
    fi
    chmod +x "$tree/scripts/"*
    status=0
    "$tree/scripts/run" --diagnose >"$work/out" 2>&1 || status=$?
    expect_in "run: building Brevaly for the first time"
    expect_not_in "[1/"
    if [ "$case_name" = RunShowsTheBuildsErrors ]; then
      [ "$status" = 1 ] || fail "status $status, expected 1"
      expect_in "main.cpp:3:9: error: expected expression"
    else
      [ "$status" = 0 ] || fail "status $status"
      expect_in "ran --diagnose"
      "$tree/scripts/run" --diagnose >"$work/out" 2>&1 || fail "second run failed"
      expect_not_in "building"
      expect_in "ran --diagnose"
    fi
    ;;
  *) echo "unknown case $case_name" >&2; exit 2 ;;
esac
echo "$case_name: passed"
