#!/usr/bin/env bash
# The scripts around the build, without a build. Each case runs copies of the scripts,
# where what they call is a stand-in: scripts/deps and scripts/build for scripts/run (its
# scripts/build changes the working folder between the check and the start, and its
# build/tekarimo notes where it started); cmake, ctest, dpkg-query and the like for the
# others (they note where they ran, and cmake fails, so that no script goes further than
# its first build step); stand-ins that succeed, so that scripts/run and scripts/test run
# through; and apt-get, sudo and id for scripts/deps.
# Each table is a group of its own (a long one is cut in two), run alone when named, so
# that ctest runs them side by side: CMakeLists.txt registers each as scripts_run_GROUP.
# Usage: scripts_test.sh PATH/TO/SOURCE [GROUP]
set -uo pipefail
unset CDPATH
umask 022
src="$(realpath -- "$1")"
group=
if [ $# -gt 1 ]; then group="${!#}"; fi

source -- "$(dirname -- "${BASH_SOURCE[0]}")/shell_cases.sh"
# The -j the scripts give the build: nproc in the clean environment they run with (the
# OMP_* variables of ours would change it).
jobs="$(env -i PATH="$PATH" nproc)"
root=no
if [ "$(id -u)" -eq 0 ]; then root=yes; fi
# Whether the case $1 is skipped: $2 "root" when it needs root, to do $3.
skipped_for() {
  { [ "$2" = root ] && [ "$root" = no ]; } || return 1
  skip_case "$1" "needs root to $3"
}
# Reads the next row of a table (next_row) into the variables named, a field each.
row() {
  local _i
  next_row || return 1
  for ((_i = 1; _i <= $#; _i++)); do printf -v "${!_i}" '%s' "${row_fields[_i - 1]:-}"; done
}
# A stand-in dpkg-query's answer: every package named is installed.
all_installed='for p; do case "$p" in -*) ;; *) echo "$p install ok installed" ;; esac; done'

# scripts/run, with the working folder @W@ changed by its scripts/build: name | what
# changes it (@S@: the sandbox) | words of the refusal (several parts joined by " && "),
# - when the program starts | "root" when needed. A refusal: exit 1 and the program not
# started. The copy of the tree is shared: its scripts/build runs $STANDIN_CHANGE, and
# its build/tekarimo notes where it started in $STANDIN_STARTED.
run_tree="$tmp/run-tree"
run_cases() {
  local title change refusal needs sb work n=0
  if [ ! -e "$run_tree" ]; then
    { mkdir -p -- "$run_tree/scripts" &&
      cp -p -- "$src/scripts/run" "$src/scripts/workdir" "$run_tree/scripts/" &&
      cp -R -- "$src/data" "$run_tree/data" &&
      script "$run_tree/scripts/deps" '#!/bin/sh' 'exit 0' &&
      script "$run_tree/scripts/build" '#!/usr/bin/env bash' 'set -e' 'eval "$STANDIN_CHANGE"' &&
      script "$run_tree/build/tekarimo" '#!/bin/sh' 'pwd -P >"$STANDIN_STARTED"'; } ||
      { echo "scripts_test: cannot make $run_tree" >&2; exit 1; }
  fi
  while row title change refusal needs; do
    skipped_for "$title" "$needs" 'give entries to uid 4242' && continue
    begin_case "$title"
    n=$((n + 1))
    sb="$tmp/$1-$n"
    work="$sb/up/w"
    change="${change//@W@/$work}"
    change="${change//@S@/$sb}"
    refusal="${refusal//@S@/$sb}"
    refusal="${refusal//@W@/$work}"
    mkdir -p -- "$sb/up" || { fail "set-up failed"; continue; }
    (cd "$sb" && exec timeout 60 env -i PATH="$PATH" HOME="$sb" TEKARIMO_HOME="$work" \
      STANDIN_CHANGE="$change" STANDIN_STARTED="$sb/started" \
      "$run_tree/scripts/run") </dev/null >"$sb.out" 2>"$sb.err"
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
  done
}
# The folder put out of the way.
in_group moved && run_cases moved <<'CASES'
nothing changed                       | :                                        | -
folder replaced by a new one          | mv -- @W@ @W@.old && mkdir -m 0700 -- @W@ | is not the folder that was checked
folder replaced by a link to another  | mv -- @W@ @W@.old && mkdir -m 0700 -- @S@/other && ln -s -- @S@/other @W@ | is not the folder that was checked
folder removed                        | rm -rf -- @W@                            | cannot enter the working folder
CASES
# The folder, or what is in it, opened to others.
in_group opened && run_cases opened <<'CASES'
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
cdpath_cases() {
  local title command expected real="$tmp/tree" look="$tmp/look" log="$tmp/ran"
  local mark="$tmp/look-alike-ran" sb s c f e answer what where n=0
  { mkdir -p -- "$real" "$look/data" "$tmp/bin" &&
    cp -pR -- "$src/scripts" "$src/.ci" "$src/data" "$real/"; } ||
    { echo "scripts_test: cannot make $real" >&2; exit 1; }
  for s in scripts/build scripts/test scripts/fuzz scripts/deps scripts/run scripts/workdir .ci/run; do
    script "$look/$s" '#!/bin/sh' "echo \"\$0\" >>$(printf '%q' "$mark")" 'exit 1'
  done
  for f in "$src"/data/*; do echo look-alike >"$look/data/${f##*/}"; done
  for c in cmake ctest apt-get dpkg-query sudo localedef locale; do
    answer='exit 1'
    [ "$c" != dpkg-query ] || answer="$all_installed"
    script "$tmp/bin/$c" '#!/bin/sh' "echo \"$c \$(pwd -P)\" >>$(printf '%q' "$log")" "$answer"
  done

  while row title command expected; do
    begin_case "$title"
    n=$((n + 1))
    sb="$tmp/cdpath$n"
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
  done
}
in_group cdpath && cdpath_cases <<'CASES'
scripts/build   | scripts/build   | cmake
scripts/test    | scripts/test    | dpkg-query cmake
scripts/fuzz    | scripts/fuzz 1  | dpkg-query cmake
scripts/deps    | scripts/deps    | dpkg-query
scripts/run     | scripts/run     | data dpkg-query cmake
scripts/workdir | scripts/workdir | data
.ci/run         | .ci/run         | dpkg-query cmake
CASES

# scripts/run and scripts/test run through in one copy of the tree, with stand-ins that
# succeed: cmake notes its arguments; ctest notes its --test-dir, TMPDIR (with its mode
# and owner), XDG_RUNTIME_DIR and the uid setpriv gave it, fails where its --test-dir
# holds no list of tests, and leaves a file in its TMPDIR when its --test-dir ends in
# $LEAVE_IN; setpriv runs its command as it is; unshare fails; locale answers the
# decimal comma; the tree's scripts/fuzz and build/ programs do nothing. A case may put
# stand-ins of its own first in PATH, in $sb/bin.
okbin="$tmp/okbin"
log="$tmp/through"
at="$(printf '%q' "$log")"
tree="$tmp/through-tree"
through_setup() {
  [ ! -e "$tree" ] || return 0
  { script "$okbin/cmake" '#!/bin/sh' "echo \"cmake \$*\" >>$at" &&
    script "$okbin/ctest" '#!/bin/sh' 'dir=' \
      'while [ $# -gt 0 ]; do [ "$1" != --test-dir ] || dir="$2"; shift; done' \
      "echo \"ctest|\$dir|\$TMPDIR|\$XDG_RUNTIME_DIR|\${STANDIN_UID:-}|\$(stat -c %a:%u -- \"\$TMPDIR\")\" >>$at" \
      '[ -f "$dir/CTestTestfile.cmake" ] || { echo "ctest: no tests in $dir" >&2; exit 8; }' \
      'if [ -n "${LEAVE_IN:-}" ]; then case "$dir" in *"$LEAVE_IN") : >"$TMPDIR/left-behind" ;; esac; fi' &&
    script "$okbin/setpriv" '#!/bin/sh' 'uid=' \
      'while case "$1" in --reuid=*) uid="${1#--reuid=}" ;; --*) ;; *) false ;; esac; do shift; done' \
      "echo \"setpriv \$uid\" >>$at" \
      'STANDIN_UID="$uid" exec "$@"' &&
    script "$okbin/unshare" '#!/bin/sh' "echo \"unshare \$*\" >>$at" 'echo "unshare: not here" >&2' 'exit 1' &&
    script "$okbin/locale" '#!/bin/sh' 'echo ,' &&
    script "$okbin/dpkg-query" '#!/bin/sh' "$all_installed" &&
    mkdir -p -- "$tree" && cp -pR -- "$src/scripts" "$src/data" "$tree/" &&
    script "$tree/scripts/fuzz" '#!/bin/sh' 'exit 0' &&
    script "$tree/build/tekarimo" '#!/bin/sh' "echo tekarimo >>$at" &&
    script "$tree/build/tekarimo_tests" '#!/bin/sh' 'exit 0' &&
    : >"$tree/build/CTestTestfile.cmake" && mkdir -- "$tree/build-asan" &&
    : >"$tree/build-asan/CTestTestfile.cmake"; } ||
    { echo "scripts_test: cannot make $tree" >&2; exit 1; }
}
# Runs the command $2 in the tree in the sandbox $tmp/$1, $sb, with the environment $3
# (words); its exit status in $status, what the stand-ins did in $log.
run_through() {
  local envs=()
  sb="$tmp/$1"
  rm -f -- "$log"
  mkdir -p -- "$sb/tmp" "$sb/bin" || { status=-1; fail "set-up failed"; return; }
  read -ra envs <<<"$3"
  (cd "$tree" && exec timeout 120 env -i PATH="$sb/bin:$okbin:$PATH" HOME="$sb" TMPDIR="$sb/tmp" \
    TEKARIMO_HOME="$sb/work" "${envs[@]}" "$2") </dev/null >"$sb.out" 2>"$sb.err"
  status=$?
}
# What a run of $1 that has ended in $sb must show: the exit status for the refusal $2
# (words, several parts joined by " && "; - when it passes), cmake --build given the
# targets $3 (- for none: every target). A run of scripts/test must run every ctest with
# TMPDIR and XDG_RUNTIME_DIR in one folder of the run's own, inside the TMPDIR it was
# given, all gone when it ends, its own TMPDIR open to all as /tmp is (1777); once more,
# as $4 says: "free", as a uid that no user or group has; a number, as that uid; -, not
# at all. That run has a TMPDIR of that uid's.
ran_through() {
  local targets built as_other= own dir temp runtime uid tmpmode
  if [ "$2" = - ]; then
    [ "$status" -eq 0 ] || fail "exit $status: $(cat -- "$sb.err")"
  else
    [ "$status" -eq 1 ] || fail "exit $status, not 1"
    says "$2" "$sb.err"
  fi
  [ "$3" = - ] && targets='' || targets=" --target $3"
  built="$(grep '^cmake --build build ' "$log" 2>/dev/null)"
  [ "$built" = "cmake --build build -j $jobs$targets" ] || fail "built with: $built"
  if [ "$1" = scripts/run ]; then
    grep -qx tekarimo "$log" || fail "the program did not start: $(cat -- "$sb.err")"
    return
  fi
  [ -z "$(ls -A -- "$sb/tmp")" ] || fail "left in its TMPDIR: $(ls -A -- "$sb/tmp")"
  while IFS='|' read -r _ dir temp runtime uid tmpmode; do
    own="${temp%/*}"
    { [ "${runtime%/*}" = "$own" ] && [[ "$own" == "$sb/tmp/"* ]]; } ||
      fail "ctest in $dir ran with TMPDIR=$temp and XDG_RUNTIME_DIR=$runtime"
    [ ! -e "$own" ] || fail "left $own"
    if [ -n "$uid" ]; then
      [ -z "$as_other" ] || fail "ran the tests as uid $as_other, then again as uid $uid"
      as_other="$uid"
      [[ "$dir" == "$own"/* ]] || fail "ran the tests as uid $uid from $dir"
      [ "${tmpmode#*:}" = "$uid" ] || fail "ran the tests as uid $uid with a TMPDIR of uid ${tmpmode#*:}"
    else
      [ "${tmpmode%:*}" = 1777 ] || fail "ctest in $dir ran with a TMPDIR of mode ${tmpmode%:*}"
    fi
  done < <(grep '^ctest|' "$log")
  case "$4" in
    -) [ -z "$as_other" ] || fail "ran the tests as uid $as_other" ;;
    free)
      if [ -z "$as_other" ]; then
        fail "did not run the tests as another user"
      elif getent passwd "$as_other" >/dev/null || getent group "$as_other" >/dev/null; then
        fail "ran the tests as uid $as_other, a user's or a group's"
      fi
      ;;
    *) [ "$as_other" = "$4" ] || fail "ran the tests as uid ${as_other:-(none)}, not $4" ;;
  esac
}

# name | command | environment | the targets cmake --build is given (- for none) | words
# of the refusal, - when it passes. As root, scripts/test runs the tests as another
# user too.
through_cases() {
  local title command environment targets refusal n=0 other=-
  through_setup
  [ "$root" = no ] || other=free
  while row title command environment targets refusal; do
    begin_case "$title"
    n=$((n + 1))
    run_through "through$n" "$command" "$environment"
    ran_through "$command" "$refusal" "$targets" "$other"
  done
}
in_group through && through_cases <<'CASES'
scripts/run builds the program and its tools | scripts/run | | tekarimo tekarimo-saizitsu tekarimo-guide | -
scripts/test builds every target, and passes when the tests leave nothing | scripts/test | | - | -
a file the tests leave in their temporary folder | scripts/test | LEAVE_IN=build | - | the run left these in its temporary folder: && left-behind
CASES

# scripts/test's run as another user (root only): name | stand-ins of the case (getent:
# one that has a group 61000 and nothing else; sh: one that fails, so that the user
# reaches nothing) | environment | the uid the tests run as (see ran_through) | words of
# the refusal, - when it passes | words of a call the stand-ins noted, - for none.
as_user_cases() {
  local title standins environment uid refusal called n=0 s
  through_setup
  while row title standins environment uid refusal called; do
    skipped_for "$title" root 'run the tests as another user' && continue
    begin_case "$title"
    n=$((n + 1))
    for s in $standins; do
      case "$s" in
        getent) script "$tmp/as-user$n/bin/getent" '#!/bin/sh' \
          '[ "$1 $2" = "group 61000" ] || exit 2' 'echo "taken:x:61000:"' ;;
        sh) script "$tmp/as-user$n/bin/sh" '#!/bin/sh' 'exit 1' ;;
        -) ;;
        *) fail "no stand-in $s" ;;
      esac
    done
    run_through "as-user$n" scripts/test "$environment"
    ran_through scripts/test "$refusal" - "$uid"
    [ "$called" = - ] || says "$called" "$log"
  done
}
in_group as_user && as_user_cases <<'CASES'
a file the tests leave as another user | - | LEAVE_IN=ctest | free | the run as uid && left these in its temporary folder: && left-behind | -
the uid of a group is passed over | getent | | 61001 | - | -
the user cannot reach the tests: a namespace of its own, here refused | sh | | - | unshare: not here | unshare --mount --propagation private --
CASES

# build/ is configured alike by every script that builds it: name | the scripts, each run
# through as above.
configure_cases() {
  local title scripts s args first n=0
  through_setup
  while row title scripts; do
    begin_case "$title"
    first=
    for s in $scripts; do
      n=$((n + 1))
      run_through "configure$n" "$s" ''
      [ "$status" -eq 0 ] || fail "$s: exit $status: $(cat -- "$sb.err")"
      args="$(grep '^cmake -S \. -B build ' "$log")"
      [ -n "$args" ] || { fail "$s did not configure build/"; continue; }
      if [ -z "$first" ]; then
        first="$args"
      elif [ "$args" != "$first" ]; then
        fail "$s configured build/ with: $args; the one before with: $first"
      fi
    done
  done
}
in_group configure && configure_cases <<'CASES'
scripts/run and scripts/test      | scripts/run scripts/test
scripts/build and scripts/test    | scripts/build scripts/test
CASES

# scripts/deps with two packages missing (one removed, one dpkg does not know), in a
# clean environment whose PATH is a folder of its own with what the script needs: name |
# the uid id answers | "sudo" when there is one | exit status | words it prints (several
# parts joined by " && "; @S@: the sandbox, where the copy is in scripts/) | how apt-get
# runs: sudo, direct, or - for not at all. apt-get and sudo note their calls; the
# package lists' lock is not there to wait for.
deps_cases() {
  local title uid sudo code words how sb bin n=0 out expected at
  while row title uid sudo code words how; do
    begin_case "$title"
    n=$((n + 1))
    sb="$tmp/deps$n"
    bin="$sb/bin"
    at="$(printf '%q' "$sb/calls")"
    if ! { mkdir -p -- "$bin" "$sb/scripts" && cp -p -- "$src/scripts/deps" "$sb/scripts/" &&
      ln -s -- "$(type -P bash)" "$bin/bash" && ln -s -- "$(type -P grep)" "$bin/grep" &&
      script "$bin/id" '#!/bin/sh' "[ \"\$1\" = -u ] && echo $uid" &&
      script "$bin/stat" '#!/bin/sh' 'exit 1' &&
      script "$bin/dpkg-query" '#!/bin/sh' 'for p; do case "$p" in' \
        '  -* | acl) ;;' '  ghostscript) echo "$p deinstall ok config-files" ;;' \
        '  *) echo "$p install ok installed" ;;' 'esac; done' &&
      script "$bin/apt-get" '#!/bin/sh' "echo \"apt-get \$*\" >>$at" &&
      if [ "$sudo" = sudo ]; then script "$bin/sudo" '#!/bin/sh' "echo \"sudo \$*\" >>$at"; fi; }; then
      fail "set-up failed"
      continue
    fi
    (cd "$sb" && exec timeout 60 env -i PATH="$bin" HOME="$sb" "$sb/scripts/deps") </dev/null >"$sb.out" 2>&1
    status=$?
    [ "$status" -eq "$code" ] || fail "exit $status, not $code: $(cat -- "$sb.out")"
    says "${words//@S@/$sb}" "$sb.out"
    ! grep -q 'not found' "$sb.out" || fail "called what is not there: $(cat -- "$sb.out")"
    case "$how" in
      sudo) expected='sudo apt-get' ;;
      direct) expected='apt-get' ;;
      *) expected= ;;
    esac
    if [ -n "$expected" ]; then
      printf -v expected '%s\n' \
        "$expected -o DPkg::Lock::Timeout=600 update -qq" \
        "$expected -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends ghostscript acl"
    fi
    out="$(cat -- "$sb/calls" 2>/dev/null)"
    [ "$out" = "${expected%$'\n'}" ] || fail "ran: ${out:-nothing}; not: ${expected:-nothing}"
  done
}
in_group deps && deps_cases <<'CASES'
a user without sudo is told what to install, and to run it as root | 1000 | -    | 1 | Missing packages: ghostscript acl && run @S@/scripts/deps as root | -
a user with sudo installs through sudo                              | 1000 | sudo | 0 | Installing: ghostscript acl                     | sudo
root installs without sudo                                          | 0    | -    | 0 | Installing: ghostscript acl                     | direct
CASES

finish scripts_test
