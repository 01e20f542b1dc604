#!/usr/bin/env bash
# The scripts around the build, without a build. Each case runs copies of the scripts in
# a tree of its own, where what they call is a stand-in: scripts/deps and scripts/build
# for scripts/run (its scripts/build changes the working folder between the check and
# the start, and its build/tekarimo notes where it started); cmake, ctest, dpkg-query
# and the like for the others (they note where they ran, and cmake fails, so that no
# script goes further than its first build step); and, last, stand-ins that succeed, so
# that scripts/run and scripts/test run through.
# Usage: scripts_test.sh PATH/TO/SOURCE
set -uo pipefail
unset CDPATH
umask 022
src="$(realpath -- "$1")"

source -- "$(dirname -- "${BASH_SOURCE[0]}")/shell_cases.sh"
cases=0
skipped=0
# Whether the case in $name is skipped: $1 "root" when it needs root, to do $2.
skips() {
  { [ "$(trim "$1")" = root ] && [ "$(id -u)" -ne 0 ]; } || return 1
  printf 'SKIP %s: needs root to %s\n' "$name" "$2"
  skipped=$((skipped + 1))
}
# Every part of the words $1 (parts joined by " && ") is in the file $2.
says() {
  local words
  while IFS= read -r words; do
    grep -qF -- "$words" "$2" || fail "no \"$words\" in: $(cat -- "$2")"
  done <<<"${1// && /$'\n'}"
}

# scripts/run, with the working folder @W@ changed by its scripts/build: name | what
# changes it (@S@: the sandbox) | words of the refusal (several parts joined by " && "),
# - when the program starts | "root" when needed. A refusal: exit 1 and the program not
# started.
while IFS='|' read -r name change refusal needs; do
  name="$(trim "$name")"
  { [ -z "$name" ] || [[ "$name" == \#* ]]; } && continue
  skips "$needs" 'give entries to uid 4242' && continue
  cases=$((cases + 1))
  sb="$tmp/run$cases"
  work="$sb/up/w"
  change="$(trim "$change")"
  change="${change//@W@/$work}"
  change="${change//@S@/$sb}"
  refusal="$(trim "$refusal")"
  refusal="${refusal//@S@/$sb}"
  refusal="${refusal//@W@/$work}"
  if ! { mkdir -p -- "$sb/tree/scripts" "$sb/up" &&
    cp -p -- "$src/scripts/run" "$src/scripts/workdir" "$sb/tree/scripts/" &&
    cp -R -- "$src/data" "$sb/tree/data" &&
    script "$sb/tree/scripts/deps" '#!/bin/sh' 'exit 0' &&
    script "$sb/tree/scripts/build" '#!/usr/bin/env bash' 'set -e' "$change" &&
    script "$sb/tree/build/tekarimo" '#!/bin/sh' "pwd -P >$(printf '%q' "$sb/started")"; }; then
    fail "set-up failed"
    continue
  fi
  (cd "$sb" && exec timeout 60 env -i PATH="$PATH" HOME="$sb" TEKARIMO_HOME="$work" \
    "$sb/tree/scripts/run") </dev/null >"$sb.out" 2>"$sb.err"
  status=$?
  if [ "$refusal" = - ]; then
    [ "$status" -eq 0 ] || fail "exit $status: $(cat -- "$sb.err")"
    [ "$(cat -- "$sb/started" 2>/dev/null)" = "$work" ] ||
      fail "the program did not start in $work"
    grep -qxF -- "Working folder: $work" "$sb.out" || fail "printed $(cat -- "$sb.out")"
  else
    [ "$status" -eq 1 ] || fail "exit $status, not 1"
    [ ! -e "$sb/started" ] || fail "the program started in $(cat -- "$sb/started")"
    says "$refusal" "$sb.err"
  fi
done <<'CASES'
nothing changed                       | :                                        | -
folder replaced by a new one          | mv -- @W@ @W@.old && mkdir -m 0700 -- @W@ | is not the folder that was checked
folder replaced by a link to another  | mv -- @W@ @W@.old && mkdir -m 0700 -- @S@/other && ln -s -- @S@/other @W@ | is not the folder that was checked
folder removed                        | rm -rf -- @W@                            | cannot enter the working folder
folder given to another user          | chown 4242 -- @W@                        | belongs to                  | root
folder opened to others               | chmod 0777 -- @W@                        | may be written by others than you (mode 0777)
folder above opened to others         | chmod 0777 -- @S@/up                     | the folder @S@/up above the working folder may be written && chmod +t -- @S@/up
folder and the folder above opened to others | chmod 0777 -- @W@ @S@/up          | the working folder @W@ and a folder above it may be written by others than you && the folder @S@/up above the working folder (mode 0777) && the working folder @W@ itself (mode 0777) && The program was not started.
another user's link dropped in        | ln -s /nowhere @W@/.Formdata.dat.tekarimo-Zz9Yy8 && chown -h 4242 -- @W@/.Formdata.dat.tekarimo-Zz9Yy8 | .Formdata.dat.tekarimo-Zz9Yy8 belongs to | root
CASES

# Every script called by a relative path from a copy of the tree, with CDPATH leading
# to a look-alike tree whose scripts, were any of them run, leave a mark, and whose
# data/ differs. name | command | what must have happened, and only in the copy: the
# stand-ins that ran there, and "data" for a working folder seeded from its data/.
real="$tmp/tree"
look="$tmp/look"
log="$tmp/ran"
mark="$tmp/look-alike-ran"
mkdir -p -- "$real" "$look/data" "$tmp/bin"
cp -pR -- "$src/scripts" "$src/.ci" "$src/data" "$real/"
for s in scripts/build scripts/test scripts/fuzz scripts/deps scripts/run scripts/workdir .ci/run; do
  script "$look/$s" '#!/bin/sh' "echo \"\$0\" >>$(printf '%q' "$mark")" 'exit 1'
done
for f in "$src"/data/*; do echo look-alike >"$look/data/${f##*/}"; done
for c in cmake ctest apt-get dpkg-query sudo localedef locale; do
  answer='exit 1'
  [ "$c" != dpkg-query ] || answer="echo 'install ok installed'"
  script "$tmp/bin/$c" '#!/bin/sh' "echo \"$c \$(pwd -P)\" >>$(printf '%q' "$log")" "$answer"
done

while IFS='|' read -r name command expected; do
  name="$(trim "$name")"
  { [ -z "$name" ] || [[ "$name" == \#* ]]; } && continue
  cases=$((cases + 1))
  sb="$tmp/cdpath$cases"
  mkdir -p -- "$sb"
  rm -f -- "$log" "$mark"
  read -ra command <<<"$command"
  (cd "$real" && exec timeout 60 env -i PATH="$tmp/bin:$PATH" HOME="$sb" \
    TEKARIMO_HOME="$sb/work" CDPATH="$look" "${command[@]}") </dev/null >"$sb.out" 2>"$sb.err"
  [ ! -e "$mark" ] || fail "ran the look-alike's $(tr '\n' ' ' <"$mark")"
  if [ -e "$log" ]; then
    while read -r what where; do
      [ "$where" = "$real" ] || fail "ran $what in $where"
    done <"$log"
  fi
  for e in $expected; do
    if [ "$e" = data ]; then
      cmp -s -- "$src/data/Saizitsu.dat" "$sb/work/Saizitsu.dat" ||
        fail "the working folder is not seeded from the tree's data/"
    else
      grep -q "^$e " "$log" 2>/dev/null || fail "$e did not run: $(cat -- "$sb.err")"
    fi
  done
done <<'CASES'
scripts/build   | scripts/build   | cmake
scripts/test    | scripts/test    | dpkg-query cmake
scripts/fuzz    | scripts/fuzz 1  | dpkg-query cmake
scripts/deps    | scripts/deps    | dpkg-query
scripts/run     | scripts/run     | data dpkg-query cmake
scripts/workdir | scripts/workdir | data
.ci/run         | .ci/run         | dpkg-query cmake
CASES

# scripts/run and scripts/test run through, each in a copy of the tree of its own, with
# stand-ins that succeed: cmake notes its arguments; ctest notes its --test-dir, TMPDIR,
# XDG_RUNTIME_DIR and the uid setpriv gave it, and leaves a file in its TMPDIR when its
# --test-dir ends in $LEAVE_IN; setpriv runs its command as it is; locale answers the
# decimal comma; the tree's scripts/fuzz and build/ programs do nothing. name | command |
# environment | the targets cmake --build is given (- for none: every target) | words of
# the refusal (several parts joined by " && "), - when it passes | "root" when needed.
# A run of scripts/test must run every ctest with TMPDIR and XDG_RUNTIME_DIR in one
# folder of the run's own, inside the TMPDIR it was given, all gone when it ends; as
# root, once more as a uid that is nobody's.
okbin="$tmp/okbin"
log="$tmp/through"
at="$(printf '%q' "$log")"
script "$okbin/cmake" '#!/bin/sh' "echo \"cmake \$*\" >>$at"
script "$okbin/ctest" '#!/bin/sh' 'dir=' \
  'while [ $# -gt 0 ]; do [ "$1" != --test-dir ] || dir="$2"; shift; done' \
  "echo \"ctest|\$dir|\$TMPDIR|\$XDG_RUNTIME_DIR|\${STANDIN_UID:-}\" >>$at" \
  'if [ -n "${LEAVE_IN:-}" ]; then case "$dir" in *"$LEAVE_IN") : >"$TMPDIR/left-behind" ;; esac; fi'
script "$okbin/setpriv" '#!/bin/sh' 'uid=' \
  'while case "$1" in --reuid=*) uid="${1#--reuid=}" ;; --*) ;; *) false ;; esac; do shift; done' \
  "echo \"setpriv \$uid\" >>$at" \
  'STANDIN_UID="$uid" exec "$@"'
script "$okbin/unshare" '#!/bin/sh' "echo \"unshare \$*\" >>$at" 'exit 1'
script "$okbin/locale" '#!/bin/sh' 'echo ,'
script "$okbin/dpkg-query" '#!/bin/sh' "echo 'install ok installed'"

while IFS='|' read -r name command environment targets refusal needs; do
  name="$(trim "$name")"
  { [ -z "$name" ] || [[ "$name" == \#* ]]; } && continue
  skips "$needs" 'run the tests as another user' && continue
  cases=$((cases + 1))
  sb="$tmp/through$cases"
  tree="$sb/tree"
  rm -f -- "$log"
  if ! { mkdir -p -- "$tree" "$sb/tmp" && cp -pR -- "$src/scripts" "$src/data" "$tree/" &&
    script "$tree/scripts/fuzz" '#!/bin/sh' 'exit 0' &&
    script "$tree/build/tekarimo" '#!/bin/sh' "echo tekarimo >>$at" &&
    script "$tree/build/tekarimo_tests" '#!/bin/sh' 'exit 0' &&
    : >"$tree/build/CTestTestfile.cmake"; }; then
    fail "set-up failed"
    continue
  fi
  envs=()
  read -ra envs <<<"$environment"
  (cd "$tree" && exec timeout 120 env -i PATH="$okbin:$PATH" HOME="$sb" TMPDIR="$sb/tmp" \
    TEKARIMO_HOME="$sb/work" "${envs[@]}" "$(trim "$command")") </dev/null >"$sb.out" 2>"$sb.err"
  status=$?
  refusal="$(trim "$refusal")"
  if [ "$refusal" = - ]; then
    [ "$status" -eq 0 ] || fail "exit $status: $(cat -- "$sb.err")"
  else
    [ "$status" -eq 1 ] || fail "exit $status, not 1"
    says "$refusal" "$sb.err"
  fi
  targets="$(trim "$targets")"
  [ "$targets" = - ] && targets='' || targets=" --target $targets"
  built="$(grep '^cmake --build build ' "$log" 2>/dev/null)"
  [ "$built" = "cmake --build build -j $(nproc)$targets" ] || fail "built with: $built"
  if [ "$(trim "$command")" = scripts/run ]; then
    grep -qx tekarimo "$log" || fail "the program did not start: $(cat -- "$sb.err")"
    continue
  fi
  [ -z "$(ls -A -- "$sb/tmp")" ] || fail "left in its TMPDIR: $(ls -A -- "$sb/tmp")"
  as_other=no
  while IFS='|' read -r _ dir temp runtime uid; do
    own="${temp%/*}"
    { [ "${runtime%/*}" = "$own" ] && [[ "$own" == "$sb/tmp/"* ]]; } ||
      fail "ctest in $dir ran with TMPDIR=$temp and XDG_RUNTIME_DIR=$runtime"
    [ ! -e "$own" ] || fail "left $own"
    if [ -n "$uid" ]; then
      as_other=yes
      [[ "$dir" == "$own"/* ]] || fail "ran the tests as uid $uid from $dir"
      ! getent passwd "$uid" >/dev/null || fail "ran the tests as uid $uid, a user's"
    fi
  done < <(grep '^ctest|' "$log")
  if [ "$(id -u)" -eq 0 ]; then
    [ "$as_other" = yes ] || fail "did not run the tests as another user"
  else
    [ "$as_other" = no ] || fail "ran the tests as another user"
  fi
done <<'CASES'
scripts/run builds the program and its tools | scripts/run | | tekarimo tekarimo-saizitsu tekarimo-guide | -
scripts/test builds every target, and passes when the tests leave nothing | scripts/test | | - | -
a file the tests leave in their temporary folder | scripts/test | LEAVE_IN=build | - | the run left these in its temporary folder: && left-behind
a file the tests leave as another user | scripts/test | LEAVE_IN=ctest | - | the run as uid && left these in its temporary folder: && left-behind | root
CASES

if [ "$failures" -ne 0 ]; then
  echo "scripts_test: $failures failures" >&2
  exit 1
fi
echo "scripts_test: $cases cases passed, $skipped skipped"
