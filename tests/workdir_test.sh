#!/usr/bin/env bash
# The working folder's preparation (scripts/workdir): which folder it takes, what it
# makes and seeds, and what it refuses. Each case runs in a sandbox of its own, with a
# clean environment, the sandbox's cwd/ as the current folder and the sandbox's bin/
# first in PATH, where a stand-in getent lists a user database of the case's own.
# Each table (or part of a long one) is a group, which ctest runs as a test of its own
# (scripts_workdir_GROUP) beside the others.
# Usage: workdir_test.sh PATH/TO/scripts/workdir PATH/TO/data [GROUP]
set -uo pipefail
unset CDPATH
# Folders the cases make are checked as folders above the working folder: none may be
# group- or other-writable by chance.
umask 022
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: workdir_test.sh PATH/TO/scripts/workdir PATH/TO/data [GROUP]" >&2
  exit 2
fi
# The cases run in folders of their own.
workdir="$(realpath -- "$1")"
data="$(realpath -- "$2")"
# The group of cases this run takes (none: every group).
group="${3:-}"
# The locale the suite runs under reaches the script too.
locale_env=()
for v in LANG LC_ALL LOCPATH; do
  if [ -n "${!v:-}" ]; then locale_env+=("$v=${!v}"); fi
done
files=(Saizitsu.dat Kyuzitsu.dat Formdata.dat Formdata.bak YMDSEKROK.txt GUIDE.bmp)
real_stat="$(type -P stat)"
real_install="$(type -P install)"
me="$(id -u)"

source -- "$(dirname -- "${BASH_SOURCE[0]}")/shell_cases.sh"

# Found once for all cases: whether a folder here takes an ACL entry for uid 4242, and
# the group of a folder made here, which every sandbox takes (all are made alike, in
# $tmp).
acls=no
mkdir -- "$tmp/probe" && sandbox_gid="$(stat -c '%g' -- "$tmp/probe")" || exit 1
if setfacl -m u:4242:rwx -- "$tmp/probe" 2>/dev/null; then acls=yes; fi
rm -rf -- "$tmp/probe"
# The sums of the data files, each seeded file's to match.
declare -A data_sum=()
while read -r sum f; do data_sum[$f]="$sum"; done < <(cd -- "$data" && md5sum -- "${files[@]}")
[ ${#data_sum[@]} -eq ${#files[@]} ] || { echo "workdir_test: cannot read $data" >&2; exit 1; }


# The user database of the sandbox $1, as its stand-in getent lists it (db/passwd and
# db/group; a missing one cannot be listed, and getent fails, after its list, where
# db/passwd-fails or db/group-fails is there): $2 tells what it says of the group of
# the sandbox's folders, G. The user is "me", with another user "other" beside.
#   shared     the user's primary group, with "other" listed in it too
#   alone      the user's primary group, no member listed
#   listed     the user listed in it, the user's primary group another
#   primary    the user's primary group, and the primary group of "other" too
#   nobody     nobody listed in it, nobody's primary group
#   unlisted   nothing can be listed
#   nopasswd   as alone, but listing passwd fails
#   nogroup    as alone, but listing G fails
#   ungrouped  as alone, but G is not in the group list: getent gives nothing for it
#   team       as alone, with the group 4545 listing "other" beside the user
#   ownteam    as shared, with the group 4545 listing the user alone
users() {
  local db="$1/db" g="$sandbox_gid" f mine members='' others=4244 team=
  for f in passwd group passwd-fails group-fails; do
    if [ -e "$db/$f" ]; then rm -f -- "$db/$f" || return; fi
  done
  mine="$g"
  case "$2" in
    shared) members=me,other ;;
    alone | ungrouped) ;;
    listed) mine=4343 members=me ;;
    primary) others="$g" ;;
    nobody) mine=4343 ;;
    nopasswd) : >"$db/passwd-fails" ;;
    nogroup) : >"$db/group-fails" ;;
    unlisted) return 0 ;;
    team) team=me,other ;;
    ownteam) members=me,other team=me ;;
    *) return 1 ;;
  esac || return
  printf '%s\n' "me:x:$me:$mine::/:/bin/sh" "other:x:4244:$others::/:/bin/sh" >"$db/passwd" &&
    printf '%s\n' "others:x:4244:" "mine:x:4343:" "team:x:4545:$team" >"$db/group" &&
    if [ "$2" != ungrouped ]; then printf '%s\n' "sandbox:x:$g:$members" >>"$db/group"; fi
}
# The stand-in getent, linked into each sandbox's bin/: passwd, and group by its number
# (nothing for a group not in the list, as some sources of the user database do), from
# the db/ beside that bin/.
script "$tmp/getent" '#!/bin/sh' 'db="${0%/bin/getent}/db"' \
  'case "$1" in' \
  '  passwd) cat -- "$db/passwd" 2>/dev/null || exit 2 ;;' \
  '  group) [ -f "$db/group" ] || exit 2; grep -E "^[^:]*:[^:]*:$2:" -- "$db/group" || : ;;' \
  '  *) exit 1 ;;' \
  'esac' \
  '[ ! -e "$db/$1-fails" ] || exit 2' || exit 1

# Sandbox set-ups: each gets the sandbox as $1.
none() { :; }
folder() { mkdir -- "$1/f" && chmod "$2" -- "$1/f"; }
theirs() { mkdir -p -- "$1/$2" && chmod 0755 -- "$1/$2" && chown 4242:4242 -- "$1/$2"; }
file_in_place() { printf 'not a folder\n' >"$1/f"; }
dangling_link() { ln -s -- "$1/nowhere" "$1/f"; }
link_to_own() { mkdir -m 0700 -- "$1/real" && ln -s -- "$1/real" "$1/f"; }
link_to_loose() { mkdir -- "$1/real" && chmod 0775 -- "$1/real" && ln -s -- "$1/real" "$1/f"; }
# What bash's cd would pick with CDPATH=$1/x, were the path relative.
cdpath_trap() { mkdir -p -- "$1/x/rel/tekarimo" "$1/x/mine" "$1/x/-" "$1/x/--help"; }
# A first run, then the user changes one file and removes another.
seeded_changed() {
  (cd "$1/cwd" && env -i PATH="$1/bin:$PATH" HOME="$1/home" bash "$workdir" >/dev/null) &&
    printf 'changed by the user\n' >"$1/home/.local/share/tekarimo/Formdata.dat" &&
    rm -- "$1/home/.local/share/tekarimo/GUIDE.bmp"
}
# The user's own link in place of a seeded file: kept, and nothing written through it.
own_link_inside() { mkdir -m 0700 -- "$1/f" && ln -s -- "$1/nowhere" "$1/f/GUIDE.bmp"; }
# A folder up with mode $2, given to uid 4242 unless $3 is -; with $4 "w", the working
# folder up/w in it already, and with $4 "link", a link up/f to the user's own folder
# (given to uid $5, if there is one).
above() {
  mkdir -- "$1/up" || return
  case "${4:-}" in
    w) mkdir -m 0700 -- "$1/up/w" ;;
    link)
      mkdir -m 0700 -- "$1/real" && ln -s -- "$1/real" "$1/up/f" &&
        { [ -z "${5:-}" ] || chown -h "$5:$5" -- "$1/up/f"; } ;;
  esac || return
  chmod "$2" -- "$1/up" && { [ "$3" = - ] || chown 4242:4242 -- "$1/up"; }
}
# Links to the folder up/w in an other-writable folder: f by its full path, in/f by
# "../up/w".
link_to_open() {
  above "$1" 0777 - w && ln -s -- "$1/up/w" "$1/f" &&
    mkdir -m 0700 -- "$1/in" && ln -s -- ../up/w "$1/in/f"
}
# The sandbox's folder $2 (cwd: the current folder) open to all.
opened() { chmod 0777 -- "$1/$2"; }
# Folders given the mode $3, in the sandbox's group G, with the user database $2 (see
# users): with $4 "above", the folder up (the working folder up/w in it, 0700); "work",
# the working folder f; "both", up and up/w; "share", home/.local and home/.local/share.
# With $5 "acl", uid 4242 may write them too by their ACL; with a number, they are in
# that group instead (needs root).
grouped() {
  local at=()
  users "$1" "$2" || return
  case "$4" in
    above) mkdir -p -- "$1/up/w" && chmod 0700 -- "$1/up/w" && at=("$1/up") ;;
    work) mkdir -- "$1/f" && at=("$1/f") ;;
    both) mkdir -p -- "$1/up/w" && at=("$1/up" "$1/up/w") ;;
    share) mkdir -p -- "$1/home/.local/share" && at=("$1/home/.local" "$1/home/.local/share") ;;
  esac || return
  chmod "$3" -- "${at[@]}" || return
  case "${5:-}" in
    '') ;;
    acl) setfacl -m u:4242:rwx -- "${at[@]}" ;;
    *) chgrp "$5" -- "${at[@]}" ;;
  esac
}
# A team share, sticky and setgid, that its group may write, with a default ACL that
# lets the group 4545 and uid 4242 into what is made in it.
team_share() {
  mkdir -- "$1/share" && chmod 3775 -- "$1/share" &&
    setfacl -m g:4545:rwx,d:g:4545:rwx,d:u:4242:rwx -- "$1/share"
}
# The user's home with a default ACL entry that lets uid 4242 into what is made in it.
default_entry() { setfacl -m d:u:4242:rwx -- "$1/home"; }
# The open folder up (0777) holding up/a/b, for a path that passes up twice.
open_twice() { above "$1" 0777 - && mkdir -p -- "$1/up/a/b"; }
# The folders a (0777) and a/b (0770); with $2 "w", the working folder a/b/w (0770).
loose_path() {
  mkdir -p -- "$1/a/b" && chmod 0777 -- "$1/a" && chmod 0770 -- "$1/a/b" &&
    { [ "${2:-}" != w ] || { mkdir -- "$1/a/b/w" && chmod 0770 -- "$1/a/b/w"; }; }
}
# f, a link to the folder a/b.
link_down() { mkdir -p -- "$1/a/b" && ln -s -- a/b "$1/f"; }
# The working folder up/w, changed between its check and the cd by a stand-in stat: at
# its first call with -L (the working folder's check) it runs the lines $2 and $3,
# before and after the real stat, and at its first call without -L after that, the
# line $4. The lines see the sandbox as $sb, and leave marks/changed.
stat_changes() {
  local at
  printf -v at '%q' "$1"
  mkdir -p -- "$1/up/w" "$1/marks" && chmod 0700 -- "$1/up/w" &&
    script "$1/bin/stat" '#!/bin/sh' "sb=$at" \
      'if [ "$1" = -L ] && [ ! -e "$sb/marks/checked" ]; then' \
      '  : >"$sb/marks/checked"' \
      "  $2" \
      "  out=\"\$($(printf '%q' "$real_stat") \"\$@\")\" || exit" \
      "  $3" \
      '  printf "%s\n" "$out"' \
      '  exit 0' \
      'fi' \
      'if [ -e "$sb/marks/checked" ] && [ "$1" != -L ] && [ ! -e "$sb/marks/next" ]; then' \
      '  : >"$sb/marks/next"' \
      "  $4" \
      'fi' \
      "exec $(printf '%q' "$real_stat") \"\$@\""
}
# Just before its check, up/w becomes a link to open/w, the user's folder in the open
# folder open: the folder checked and entered is open/w; the first stat after the cd
# puts up/w back.
swap_link() {
  mkdir -p -- "$1/open/w" && chmod 0777 -- "$1/open" && chmod 0700 -- "$1/open/w" &&
    stat_changes "$1" \
      'mv -- "$sb/up/w" "$sb/up/w.kept" && ln -s -- ../open/w "$sb/up/w" && : >"$sb/marks/changed"' \
      : \
      'rm -- "$sb/up/w" && mv -- "$sb/up/w.kept" "$sb/up/w"'
}
# Just after its check, up/w is moved away and another folder of the user's made there.
swap_new() {
  stat_changes "$1" : \
    'mv -- "$sb/up/w" "$sb/up/w.old" && mkdir -m 0700 -- "$sb/up/w" && : >"$sb/marks/changed"' :
}
# Just after the first check of up/w/a/b, made with up/w/a by the run, it is opened to
# all, as a file system that keeps no modes might leave it.
made_opened() {
  stat_changes "$1" : 'chmod 0777 -- "$sb/up/w/a/b" && : >"$sb/marks/changed"' :
}
# A stand-in install that seeds the first file, then, at its call for the second (the
# last of its arguments, $last), leaves marks/changed and does what $2 tells:
#   full   fails as on a full disk, leaving part of the file
#   term   sends TERM to the run (its parent), then seeds the file
#   mine   puts a file of the user's, up/w/a/b/notes.txt, in a folder the run made
#          (with the working folder up/w/a/b/c), then fails as full does
install_stops() {
  local at lines=()
  printf -v at '%q' "$1"
  case "$2" in
    full | mine)
      [ "$2" = full ] || lines=('echo "the user'\''s notes" >"$sb/up/w/a/b/notes.txt"')
      lines+=('printf part >"$last"' 'echo "install: error writing: No space left on device" >&2' 'exit 1') ;;
    term) lines=('kill -TERM "$PPID"') ;;
    *) return 1 ;;
  esac
  mkdir -p -- "$1/up/w" "$1/marks" && chmod 0700 -- "$1/up/w" &&
    script "$1/bin/install" '#!/bin/sh' "sb=$at" \
      'if [ -e "$sb/marks/seeded" ] && [ ! -e "$sb/marks/changed" ]; then' \
      '  for last do :; done' \
      '  : >"$sb/marks/changed"' \
      "${lines[@]/#/  }" \
      'fi' \
      ': >"$sb/marks/seeded"' \
      "exec $(printf '%q' "$real_install") \"\$@\""
}
# The working folder f holding entries of uid 4242: links (to nowhere) when $2 is
# "link", else files, under the names that follow.
theirs_inside() {
  local at="$1/f" kind="$2" n
  shift 2
  mkdir -m 0700 -- "$at" || return
  for n in "$@"; do
    if [ "$kind" = link ]; then ln -s -- "$at/nowhere" "$at/$n"; else printf 'theirs\n' >"$at/$n"; fi &&
      chown -h 4242:4242 -- "$at/$n" || return
  done
}

# Every entry below the sandbox, one a line; with times when $2 is "times".
snapshot() {
  if [ "${2:-}" = times ]; then
    find "$1" -mindepth 1 -printf '%P|%y|%m|%u|%s|%T@|%l\n' | LC_ALL=C sort
  else
    find "$1" -mindepth 1 -printf '%P|%y|%m|%u|%l\n' | LC_ALL=C sort
  fi
}
# Where ACLs are used, the entries of the paths given that let anyone but the owner in,
# in effect (under the mask), as "path: entry".
open_in_effect() {
  [ "$acls" = yes ] || return 0
  getfacl -e --absolute-names -- "$@" | awk '
    /^# file: / { file = substr($0, 9); next }
    /^(#|default:|user::|mask::)/ || !NF { next }
    { perms = $1
      if (match($0, /#effective:.../)) perms = substr($0, RSTART + 11, 3)
      else sub(/^[^:]*:[^:]*:/, "", perms)
      if (perms != "---") print file ": " $1 }'
}
describe() {
  if [ -L "$1" ]; then printf 'link %s\n' "$(readlink -- "$1")"
  elif [ -e "$1" ]; then printf 'file %s\n' "$(md5sum <"$1")"
  else echo missing; fi
}

# Sets up the sandbox $sb of a case: $1 its set-up (a function above, given the sandbox
# and the words that follow), $2 its environment (VAR=value;..., @S@ for the sandbox),
# taken into envs. The user database says that the sandbox's group has another member,
# unless the set-up says otherwise.
sandbox_no=0
start_case() {
  local setup entry entries
  sandbox_no=$((sandbox_no + 1))
  sb="$tmp/$sandbox_no"
  if ! { mkdir -p -- "$sb/home" "$sb/cwd" "$sb/bin" "$sb/db" &&
    ln -- "$tmp/getent" "$sb/bin/getent" && users "$sb" shared; }; then
    fail "no sandbox"
    return 1
  fi
  read -ra setup <<<"$1"
  "${setup[0]}" "$sb" "${setup[@]:1}" || { fail "set-up ${setup[*]} failed"; return 1; }
  envs=()
  IFS=';' read -ra entries <<<"$2"
  for entry in "${entries[@]}"; do
    trimmed entry "$entry"
    [ -z "$entry" ] || envs+=("${entry//@S@/$sb}")
  done
}
run_workdir() {
  (cd "$sb/cwd" && exec timeout 60 env -i PATH="$sb/bin:$PATH" "${locale_env[@]}" "${envs[@]}" bash "$workdir") \
    </dev/null >"$sb.out" 2>"$sb.err"
  status=$?
}

# Whether the case $2 is skipped (and told so) for want of $1: "root" to give entries to
# uid 4242, "acl" for ACLs.
skips() {
  case "$1" in
    root) [ "$me" -ne 0 ] || return 1; skip_case "$2" 'needs root to give entries to uid 4242' ;;
    acl) [ "$acls" = no ] || return 1; skip_case "$2" 'needs setfacl, and ACLs where the test runs' ;;
    *) return 1 ;;
  esac
}
# The table on stdin, when it is of the group taken: each line but blank ones and those
# that begin with "#" is a case, whose fields (split at "|", trimmed) the function $2
# takes.
table() {
  in_group "$1" || return 0
  while next_row; do "$2" "${row_fields[@]}" </dev/null; done
}

# Cases that give a working folder: name | set-up | environment | the folder it gives
# (@S@: the sandbox) | a file of the user's that stays as it is (- for none) | what it
# needs ("root", "acl").
# Every data file not kept must be a copy of data/; what the run made must be the
# folder and its missing parents, each folder made 0700 (2700 where it takes the setgid
# bit of the folder it is made in) and each seeded file 0600, none of them open to
# others in effect whatever ACL it took from the folder above; nothing else may change.
gives() {
  local expected="$4" kept="$5" kept_before= out f sum changed rel path type mode open
  local checked=() fresh=()
  local -A got=()
  skips "${6:-}" "$1" && return
  begin_case "$1"
  start_case "$2" "$3" || return
  expected="${expected//@S@/$sb}"
  [ "$kept" = - ] || kept_before="$(describe "$expected/$kept")"
  snapshot "$sb" >"$sb.before"
  run_workdir
  if [ "$status" -ne 0 ]; then
    fail "exit $status: $(cat -- "$sb.err")"
    return
  fi
  slurp out "$sb.out"
  [ "$out" = "$expected"$'\n' ] || fail "printed $out, not $expected alone"
  [ -d "$expected" ] || { fail "no folder $expected"; return; }
  for f in "${files[@]}"; do
    if [ "$f" = "$kept" ]; then
      [ "$(describe "$expected/$f")" = "$kept_before" ] || fail "the user's $f was changed"
    else
      checked+=("$f")
    fi
  done
  while read -r sum f; do got[$f]="$sum"; done < <(cd -- "$expected" && md5sum -- "${checked[@]}" 2>/dev/null)
  for f in "${checked[@]}"; do
    [ "${got[$f]:-}" = "${data_sum[$f]}" ] || fail "$f is not a copy of data/$f"
  done
  snapshot "$sb" >"$sb.after"
  changed="$(LC_ALL=C comm -23 "$sb.before" "$sb.after")"
  [ -z "$changed" ] || fail "changed or removed: $changed"
  rel="${expected#"$sb"/}"
  while IFS='|' read -r path type mode _; do
    fresh+=("$sb/$path")
    case "$type$mode" in d700 | d2700 | f600) ;; *) fail "made $path ($type) with mode $mode" ;; esac
    case "$path" in
      "$rel" | "$rel"/*) ;;
      *) [[ "$rel" == "$path"/* ]] || fail "made $path, outside the working folder" ;;
    esac
  done < <(LC_ALL=C comm -13 "$sb.before" "$sb.after")
  if [ ${#fresh[@]} -gt 0 ]; then
    open="$(open_in_effect "${fresh[@]}")"
    [ -z "$open" ] || fail "made open to others in effect: $open"
  fi
}

# Where the folder goes: the default, XDG_DATA_HOME, TEKARIMO_HOME.
table given_places gives <<'CASES'
fresh default folder, parents made too | none            | HOME=@S@/home                           | @S@/home/.local/share/tekarimo | -
second run keeps the user's file        | seeded_changed  | HOME=@S@/home                           | @S@/home/.local/share/tekarimo | Formdata.dat
absolute XDG_DATA_HOME                  | none            | HOME=@S@/home; XDG_DATA_HOME=@S@/xdg    | @S@/xdg/tekarimo               | -
absolute XDG_DATA_HOME, no HOME         | none            | XDG_DATA_HOME=@S@/xdg                   | @S@/xdg/tekarimo               | -
TEKARIMO_HOME first                     | none            | HOME=@S@/home; XDG_DATA_HOME=@S@/xdg; TEKARIMO_HOME=@S@/mine | @S@/mine | -
relative XDG_DATA_HOME ignored          | cdpath_trap     | HOME=@S@/home; XDG_DATA_HOME=rel; CDPATH=@S@/x | @S@/home/.local/share/tekarimo | -
relative TEKARIMO_HOME, no HOME         | cdpath_trap     | TEKARIMO_HOME=mine; CDPATH=@S@/x        | @S@/cwd/mine                   | -
TEKARIMO_HOME named -                   | cdpath_trap     | TEKARIMO_HOME=-; CDPATH=@S@/x           | @S@/cwd/-                      | -
TEKARIMO_HOME named --help              | cdpath_trap     | TEKARIMO_HOME=--help; CDPATH=@S@/x      | @S@/cwd/--help                 | -
spaces in the path                      | none            | TEKARIMO_HOME=@S@/my work  folder       | @S@/my work  folder            | -
CASES

# Folders and links there already, sticky folders above, "..".
table given_links gives <<'CASES'
own folder kept with its mode           | folder 0750     | TEKARIMO_HOME=@S@/f                     | @S@/f                          | -
link to an own folder                   | link_to_own     | TEKARIMO_HOME=@S@/f                     | @S@/real                       | -
own link in place of a data file        | own_link_inside | TEKARIMO_HOME=@S@/f                     | @S@/f                          | GUIDE.bmp
in the user's (or root's) sticky folder | above 1777 -    | TEKARIMO_HOME=@S@/up/w                  | @S@/up/w                       | -
own link in the user's (or root's) sticky folder | above 1777 - link | TEKARIMO_HOME=@S@/up/f         | @S@/real                       | -
another user's link in a folder only the user may write | above 0755 - link 4242 | TEKARIMO_HOME=@S@/up/f | @S@/real              | - | root
a missing folder, then .. back into the user's folder | none | TEKARIMO_HOME=@S@/home/zz/../w     | @S@/home/w                     | -
missing folders, then .. back among them | none           | TEKARIMO_HOME=@S@/mine/zz/../w          | @S@/mine/w                     | -
.. after a link goes up from where it leads | link_down    | TEKARIMO_HOME=@S@/f/../w                | @S@/a/w                        | -
CASES

# Folders its group may write, in a group that is the user's alone; default ACLs.
table given_groups gives <<'CASES'
the user's private group on ~/.local and ~/.local/share | grouped alone 0775 share | HOME=@S@/home | @S@/home/.local/share/tekarimo | -
a folder above in a group that lists the user alone | grouped listed 0775 above | TEKARIMO_HOME=@S@/up/w | @S@/up/w               | -
a setgid folder above in the user's private group | grouped alone 2775 above | TEKARIMO_HOME=@S@/up/w/new | @S@/up/w/new         | -
the working folder in the user's private group | grouped alone 0770 work | TEKARIMO_HOME=@S@/f       | @S@/f                          | -
the working folder and the folder above in a group that lists the user alone | grouped listed 0775 both | TEKARIMO_HOME=@S@/up/w | @S@/up/w | -
a folder above in a group that lists the user alone, the user's primary group shared | grouped ownteam 0775 above 4545 | TEKARIMO_HOME=@S@/up/w | @S@/up/w | - | root
in a team share whose default ACL lets others in | team_share | TEKARIMO_HOME=@S@/share/w | @S@/share/w       | - | acl
below the user's home whose default ACL lets another user in | default_entry | HOME=@S@/home | @S@/home/.local/share/tekarimo | - | acl
CASES

# Cases refused: name | set-up | environment | words of the message (several parts
# joined by " && "; words after "!" must not be in it) | what it needs ("root", "acl").
# Each: exit 1, nothing on stdout, and nothing in the sandbox made or changed.
refuses() {
  local before after
  skips "${5:-}" "$1" && return
  begin_case "$1"
  start_case "$2" "$3" || return
  before="$(snapshot "$sb" times)"
  run_workdir
  [ "$status" -eq 1 ] || fail "exit $status, not 1"
  [ ! -s "$sb.out" ] || fail "printed $(cat -- "$sb.out")"
  says "${4//@S@/$sb}" "$sb.err"
  after="$(snapshot "$sb" times)"
  [ "$before" = "$after" ] ||
    fail "changed: $(diff -- <(printf '%s\n' "$before") <(printf '%s\n' "$after"))"
}

# The working folder itself: another user's, open to others, no folder; no HOME.
table refused_places refuses <<'CASES'
another user's folder             | theirs theirs  | TEKARIMO_HOME=@S@/theirs             | belongs to          | root
another user's default folder     | theirs home/.local/share/tekarimo | HOME=@S@/home; TEKARIMO_HOME= | belongs to | root
group-writable folder             | folder 0770    | TEKARIMO_HOME=@S@/f                  | may be written by others than you (mode 0770) | -
other-writable folder             | folder 0703    | TEKARIMO_HOME=@S@/f                  | chmod go-w -- @S@/f && !chmod +t | -
world-writable sticky folder      | folder 1777    | TEKARIMO_HOME=@S@/f                  | mode 1777           | -
link to a group-writable folder   | link_to_loose  | TEKARIMO_HOME=@S@/f                  | may be written by others | -
a file in place of the folder     | file_in_place  | TEKARIMO_HOME=@S@/f                  | is not a folder     | -
a link that leads nowhere         | dangling_link  | TEKARIMO_HOME=@S@/f                  | leads nowhere       | -
no HOME and nothing else          | none           |                                      | HOME is not set     | -
no HOME, relative XDG_DATA_HOME   | none           | XDG_DATA_HOME=rel                    | HOME is not set     | -
relative HOME                     | none           | HOME=home                            | HOME is not an absolute path | -
CASES

# A folder above that others may write, or of another user.
table refused_above refuses <<'CASES'
new folder in an open folder      | above 0777 -   | TEKARIMO_HOME=@S@/up/w/new           | the folder @S@/up above the working folder may be written by others than you (mode 0777) | -
folder in a group-writable folder | above 0770 - w | TEKARIMO_HOME=@S@/up/w               | the folder @S@/up above the working folder may be written by others than you (mode 0770) && chmod go-w -- @S@/up && if others are meant to write in it, make it sticky like /tmp with: chmod +t -- @S@/up | -
new folder in another user's open folder | above 0777 4242 | TEKARIMO_HOME=@S@/up/w/new   | the folder @S@/up above the working folder belongs to | root
folder in another user's open folder | above 0777 4242 w | TEKARIMO_HOME=@S@/up/w          | the folder @S@/up above the working folder belongs to | root
folder in another user's folder   | above 0755 4242 w | TEKARIMO_HOME=@S@/up/w            | the folder @S@/up above the working folder belongs to | root
folder in another user's sticky folder | above 1777 4242 w | TEKARIMO_HOME=@S@/up/w       | the folder @S@/up above the working folder belongs to | root
group-writable setgid folder above | above 2775 - w  | TEKARIMO_HOME=@S@/up/w              | the folder @S@/up above the working folder may be written by others than you (mode 2775) | -
a missing folder, then .. out into an open folder | above 0777 - | TEKARIMO_HOME=@S@/home/zz/../../up/evil | the folder @S@/up above the working folder may be written by others than you (mode 0777) | -
a missing folder, then .. out into another user's open folder | above 0777 4242 | TEKARIMO_HOME=@S@/home/zz/../../up/evil | the folder @S@/up above the working folder belongs to | root
CASES

# Links on the way, and another user's files in the folder.
table refused_links refuses <<'CASES'
through /proc/self to an open current folder | opened cwd | TEKARIMO_HOME=/proc/self/cwd/evil | goes through /proc/self, a link of the system's process folder | -
through /proc/self to the current folder, in an open folder | opened . | TEKARIMO_HOME=/proc/self/cwd | goes through /proc/self, a link of the system's process folder | -
another user's link in a sticky folder | above 1777 - link 4242 | TEKARIMO_HOME=@S@/up/f        | the link @S@/up/f on the way to the working folder belongs to && a link of another user in a folder others may write (mode 1777) | root
another user's link in a group-writable sticky folder | above 1770 - link 4242 | TEKARIMO_HOME=@S@/up/f/new | the link @S@/up/f on the way to the working folder belongs to && (mode 1770) | root
link to a folder in an open folder | link_to_open  | TEKARIMO_HOME=@S@/f                  | the folder @S@/up above the working folder may be written | -
relative link to a folder in an open folder | link_to_open | TEKARIMO_HOME=@S@/in/f         | the folder @S@/up above the working folder may be written | -
link in an open folder to an own folder | above 0777 - link | TEKARIMO_HOME=@S@/up/f        | the folder @S@/up above the working folder may be written | -
another user's link under a data name | theirs_inside link Saizitsu.dat | TEKARIMO_HOME=@S@/f | holds the program's files of another user && Saizitsu.dat belongs to | root
another user's files, a temporary one too | theirs_inside file Formdata.dat .Kyuzitsu.dat.tekarimo-a1B2c3 Form7Pic.jpg | TEKARIMO_HOME=@S@/f | Formdata.dat belongs to && .Kyuzitsu.dat.tekarimo-a1B2c3 belongs to && Form7Pic.jpg belongs to | root
CASES

# A folder above that its group may write, in a group that is not the user's alone.
table refused_groups refuses <<'CASES'
folder above in a group with another member listed | grouped shared 0775 above | TEKARIMO_HOME=@S@/up/w | the folder @S@/up above the working folder may be written by others than you (mode 0775) && !access-list | -
folder above in another user's primary group | grouped primary 0775 above | TEKARIMO_HOME=@S@/up/w | the folder @S@/up above the working folder may be written by others than you (mode 0775) | -
folder above in a group nobody is in | grouped nobody 0775 above | TEKARIMO_HOME=@S@/up/w     | the folder @S@/up above the working folder may be written by others than you (mode 0775) | -
folder above, the user database not listed | grouped unlisted 0775 above | TEKARIMO_HOME=@S@/up/w | the folder @S@/up above the working folder may be written by others than you (mode 0775) | -
folder above, listing its group fails | grouped nogroup 0775 above | TEKARIMO_HOME=@S@/up/w  | the folder @S@/up above the working folder may be written by others than you (mode 0775) | -
folder above, its group not in the list | grouped ungrouped 0775 above | TEKARIMO_HOME=@S@/up/w | the folder @S@/up above the working folder may be written by others than you (mode 0775) | -
folder above, listing the users fails | grouped nopasswd 0775 above | TEKARIMO_HOME=@S@/up/w    | the folder @S@/up above the working folder may be written by others than you (mode 0775) | -
folder above in a shared group, the user's primary group the user's alone | grouped team 0775 above 4545 | TEKARIMO_HOME=@S@/up/w | the folder @S@/up above the working folder may be written by others than you (mode 0775) | root
folder above in the user's private group, open to all | grouped alone 0777 above | TEKARIMO_HOME=@S@/up/w | the folder @S@/up above the working folder may be written by others than you (mode 0777) | -
CASES

# Folders that an ACL lets others write.
table refused_acls refuses <<'CASES'
folder above in the user's private group, another user in its ACL | grouped alone 0755 above acl | TEKARIMO_HOME=@S@/up/w | the folder @S@/up above the working folder may be written by others than you (mode 0775) && (mode 0775); an access-list entry may let others write it (see getfacl -- @S@/up). | acl
working folder in the user's private group, another user in its ACL | grouped alone 0700 work acl | TEKARIMO_HOME=@S@/f | the working folder @S@/f may be written by others than you (mode 0770) && (mode 0770); an access-list entry may let others write it (see getfacl -- @S@/f). | acl
folder above in a shared group, another user in its ACL | grouped shared 0755 above acl | TEKARIMO_HOME=@S@/up/w | the folder @S@/up above the working folder may be written by others than you (mode 0775); an access-list entry may let others write it (see getfacl -- @S@/up). | acl
the working folder and the folder above in the user's private group, another user in their ACLs | grouped alone 0755 both acl | TEKARIMO_HOME=@S@/up/w | the working folder @S@/up/w and a folder above it may be written by others than you && the folder @S@/up above the working folder (mode 0775); an access-list entry may let others write it (see getfacl -- @S@/up) && the working folder @S@/up/w itself (mode 0775); an access-list entry may let others write it (see getfacl -- @S@/up/w) | acl
CASES

# The working folder that its group may write, in a group that is not the user's alone.
table refused_work refuses <<'CASES'
working folder in a group with another member listed | grouped shared 0770 work | TEKARIMO_HOME=@S@/f  | the working folder @S@/f may be written by others than you (mode 0770) && !access-list | -
working folder in another user's primary group | grouped primary 0770 work | TEKARIMO_HOME=@S@/f  | the working folder @S@/f may be written by others than you (mode 0770) | -
working folder, the user database not listed | grouped unlisted 0770 work | TEKARIMO_HOME=@S@/f | the working folder @S@/f may be written by others than you (mode 0770) && !chmod +t | -
the working folder open, reached through .. after a missing folder in it | folder 0770 | TEKARIMO_HOME=@S@/f/zz/.. | the working folder @S@/f/zz/.. may be written by others than you (mode 0770) && !above | -
CASES

# Several folders that others may write, told in one message.
table refused_several refuses <<'CASES'
two folders above open, the working folder missing | loose_path | TEKARIMO_HOME=@S@/a/b/w        | 2 folders above the working folder @S@/a/b/w may be written by others than you && the folder @S@/a above the working folder (mode 0777) && the folder @S@/a/b above the working folder (mode 0770) && chmod go-w -- @S@/a/b && chmod +t -- @S@/a/b | -
two folders above and the working folder open | loose_path w | TEKARIMO_HOME=@S@/a/b/w        | the working folder @S@/a/b/w and 2 folders above it may be written by others than you && the folder @S@/a above the working folder (mode 0777) && the folder @S@/a/b above the working folder (mode 0770) && the working folder @S@/a/b/w itself (mode 0770) && chmod go-w -- @S@/a/b/w && chmod +t -- @S@/a/b && !chmod +t -- @S@/a/b/w | -
the working folder and the folder above in a shared group | grouped shared 0775 both | TEKARIMO_HOME=@S@/up/w | the working folder @S@/up/w and a folder above it may be written by others than you && the folder @S@/up above the working folder (mode 0775) && the working folder @S@/up/w itself (mode 0775) && chmod go-w -- @S@/up/w && chmod +t -- @S@/up && !chmod +t -- @S@/up/w | -
a path that passes an open folder twice | open_twice | TEKARIMO_HOME=@S@/up/a/b/../../w | the folder @S@/up above the working folder may be written by others than you (mode 0777) | -
CASES

# Cases where the folder is changed between its check and the cd into it, by a stand-in
# stat that changes it when called, or where its seeding stops, by a stand-in install:
# name | set-up | environment | words of the message (as for the cases refused; - for
# none) | a folder the run made, which must be gone again (- for none) | a file of the
# user's that the stand-in puts in a folder the run made, which must stay there as it
# was put, with its folder (- for none).
# Each: exit 1, nothing on stdout, nothing seeded anywhere in the sandbox.
stops() {
  local gone="$5" kept="${6:--}" text names=() f seeded
  begin_case "$1"
  start_case "$2" "$3" || return
  run_workdir
  [ "$status" -eq 1 ] || fail "exit $status, not 1"
  [ ! -s "$sb.out" ] || fail "printed $(cat -- "$sb.out")"
  [ "$4" = - ] || says "${4//@S@/$sb}" "$sb.err"
  [ -e "$sb/marks/changed" ] || fail "the folder was not changed: $(cat -- "$sb.err")"
  for f in "${files[@]}"; do names+=(-o -name "$f"); done
  seeded="$(find "$sb" \( "${names[@]:1}" \) -print)"
  [ -z "$seeded" ] || fail "seeded $seeded"
  gone="${gone//@S@/$sb}"
  [ "$gone" = - ] || [ ! -e "$gone" ] || fail "left $gone, which it made"
  kept="${kept//@S@/$sb}"
  if [ "$kept" != - ]; then
    text=
    [ ! -f "$kept" ] || slurp text "$kept"
    [ "$text" = "the user's notes"$'\n' ] || fail "the user's $kept was not kept: $(cat -- "$sb.err")"
  fi
}
table stopped stops <<'CASES'
entered by a link to a folder in an open folder, the folder put back after the cd | swap_link | TEKARIMO_HOME=@S@/up/w | the folder @S@/open above the working folder may be written by others than you (mode 0777) | -
another folder of the user's put in its place | swap_new | TEKARIMO_HOME=@S@/up/w | the working folder @S@/up/w changed while it was checked | -
folders made, then the working folder opened to all | made_opened | TEKARIMO_HOME=@S@/up/w/a/b | the working folder @S@/up/w/a/b may be written by others than you (mode 0777) | @S@/up/w/a
seeding stopped by a full disk | install_stops full | TEKARIMO_HOME=@S@/up/w/new | No space left on device && scripts/workdir: cannot seed the working folder @S@/up/w/new (writing Kyuzitsu.dat failed, see above): nothing this run made was kept. && !which now hold | @S@/up/w/new
seeding stopped by TERM | install_stops term | TEKARIMO_HOME=@S@/up/w/new/deeper | - | @S@/up/w/new
seeding stopped by a full disk, the user's file put in a folder it made meanwhile | install_stops mine | TEKARIMO_HOME=@S@/up/w/a/b/c | No space left on device && scripts/workdir: cannot seed the working folder @S@/up/w/a/b/c (writing Kyuzitsu.dat failed, see above): what this run made was removed again, but for these folders it made, which now hold what it did not make: && !nothing this run made was kept | @S@/up/w/a/b/c | @S@/up/w/a/b/notes.txt
CASES

finish workdir_test
