#!/usr/bin/env bash
# The working folder's preparation (scripts/workdir): which folder it takes, what it
# makes and seeds, and what it refuses. Each case runs in a sandbox of its own, with a
# clean environment and the sandbox's cwd/ as the current folder.
# Usage: workdir_test.sh PATH/TO/scripts/workdir PATH/TO/data
set -uo pipefail
unset CDPATH
# Folders the cases make are checked as folders above the working folder: none may be
# group- or other-writable by chance.
umask 022
# The cases run in folders of their own.
workdir="$(realpath -- "$1")"
data="$(realpath -- "$2")"
# The locale the suite runs under reaches the script too.
locale_env=()
for v in LANG LC_ALL LOCPATH; do
  if [ -n "${!v:-}" ]; then locale_env+=("$v=${!v}"); fi
done
files=(Saizitsu.dat Kyuzitsu.dat Formdata.dat Formdata.bak YMDSEKROK.txt GUIDE.bmp)

source -- "$(dirname -- "${BASH_SOURCE[0]}")/shell_cases.sh"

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
  (cd "$1/cwd" && env -i PATH="$PATH" HOME="$1/home" bash "$workdir" >/dev/null) &&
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
describe() {
  if [ -L "$1" ]; then printf 'link %s\n' "$(readlink -- "$1")"
  elif [ -e "$1" ]; then printf 'file %s\n' "$(md5sum <"$1")"
  else echo missing; fi
}

# Runs one case: $1 name, $2 set-up, $3 environment (VAR=value;...), $4 "root" when it
# needs root. @S@ in the environment stands for the sandbox.
sandbox_no=0
start_case() {
  name="$1"
  sandbox_no=$((sandbox_no + 1))
  sb="$tmp/$sandbox_no"
  mkdir -p -- "$sb/home" "$sb/cwd"
  local setup
  read -ra setup <<<"$2"
  "${setup[0]}" "$sb" "${setup[@]:1}" || { fail "set-up ${setup[*]} failed"; return 1; }
  envs=()
  local entry entries
  IFS=';' read -ra entries <<<"$3"
  for entry in "${entries[@]}"; do
    entry="$(trim "$entry")"
    [ -n "$entry" ] && envs+=("${entry//@S@/$sb}")
  done
}
run_workdir() {
  (cd "$sb/cwd" && exec timeout 60 env -i PATH="$PATH" "${locale_env[@]}" "${envs[@]}" bash "$workdir") \
    >"$sb.out" 2>"$sb.err"
  status=$?
}

skipped=0
needs_root() {
  if [ "$1" = root ] && [ "$(id -u)" -ne 0 ]; then
    printf 'SKIP %s: needs root to give entries to uid 4242\n' "$name"
    skipped=$((skipped + 1))
    return 0
  fi
  return 1
}

# Cases that give a working folder: name | set-up | environment | the folder it gives
# (@S@: the sandbox) | a file of the user's that stays as it is (- for none) | "root"
# when needed.
# Every data file not kept must be a copy of data/; what the run made must be the
# folder and its missing parents, each folder made 0700; nothing else may change.
while IFS='|' read -r name setup environment expected kept needs; do
  name="$(trim "$name")"
  { [ -z "$name" ] || [[ "$name" == \#* ]]; } && continue
  needs_root "$(trim "$needs")" && continue
  start_case "$name" "$(trim "$setup")" "$environment" || continue
  expected="$(trim "$expected")"
  expected="${expected//@S@/$sb}"
  kept="$(trim "$kept")"
  [ "$kept" = - ] || kept_before="$(describe "$expected/$kept")"
  snapshot "$sb" >"$sb.before"
  run_workdir
  if [ "$status" -ne 0 ]; then
    fail "exit $status: $(cat -- "$sb.err")"
    continue
  fi
  printf '%s\n' "$expected" | cmp -s - "$sb.out" ||
    fail "printed $(cat -- "$sb.out"), not $expected alone"
  [ -d "$expected" ] || { fail "no folder $expected"; continue; }
  for f in "${files[@]}"; do
    if [ "$f" = "$kept" ]; then
      [ "$(describe "$expected/$f")" = "$kept_before" ] || fail "the user's $f was changed"
    else
      cmp -s -- "$data/$f" "$expected/$f" || fail "$f is not a copy of data/$f"
    fi
  done
  snapshot "$sb" >"$sb.after"
  changed="$(LC_ALL=C comm -23 "$sb.before" "$sb.after")"
  [ -z "$changed" ] || fail "changed or removed: $changed"
  rel="${expected#"$sb"/}"
  while IFS='|' read -r path type mode _; do
    case "$path" in
      "$rel" | "$rel"/*)
        [ "$type" != d ] || [ "$mode" = 700 ] || fail "made $path with mode $mode" ;;
      *)
        if [[ "$rel" == "$path"/* ]]; then
          [ "$mode" = 700 ] || fail "made the parent $path with mode $mode"
        else
          fail "made $path, outside the working folder"
        fi ;;
    esac
  done < <(LC_ALL=C comm -13 "$sb.before" "$sb.after")
done <<'CASES'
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
own folder kept with its mode           | folder 0750     | TEKARIMO_HOME=@S@/f                     | @S@/f                          | -
link to an own folder                   | link_to_own     | TEKARIMO_HOME=@S@/f                     | @S@/real                       | -
own link in place of a data file        | own_link_inside | TEKARIMO_HOME=@S@/f                     | @S@/f                          | GUIDE.bmp
in the user's (or root's) sticky folder | above 1777 -    | TEKARIMO_HOME=@S@/up/w                  | @S@/up/w                       | -
own link in the user's (or root's) sticky folder | above 1777 - link | TEKARIMO_HOME=@S@/up/f         | @S@/real                       | -
another user's link in a folder only the user may write | above 0755 - link 4242 | TEKARIMO_HOME=@S@/up/f | @S@/real              | - | root
a missing folder, then .. back into the user's folder | none | TEKARIMO_HOME=@S@/home/zz/../w     | @S@/home/w                     | -
missing folders, then .. back among them | none           | TEKARIMO_HOME=@S@/mine/zz/../w          | @S@/mine/w                     | -
CASES

# Cases refused: name | set-up | environment | words of the message (several parts
# joined by " && ") | "root" when needed.
# Each: exit 1, nothing on stdout, and nothing in the sandbox made or changed.
while IFS='|' read -r name setup environment message needs; do
  name="$(trim "$name")"
  { [ -z "$name" ] || [[ "$name" == \#* ]]; } && continue
  needs_root "$(trim "$needs")" && continue
  start_case "$name" "$(trim "$setup")" "$environment" || continue
  message="$(trim "$message")"
  message="${message//@S@/$sb}"
  snapshot "$sb" times >"$sb.before"
  run_workdir
  [ "$status" -eq 1 ] || fail "exit $status, not 1"
  [ ! -s "$sb.out" ] || fail "printed $(cat -- "$sb.out")"
  while IFS= read -r words; do
    grep -qF -- "$words" "$sb.err" || fail "no \"$words\" in: $(cat -- "$sb.err")"
  done <<<"${message// && /$'\n'}"
  snapshot "$sb" times >"$sb.after"
  cmp -s -- "$sb.before" "$sb.after" ||
    fail "changed: $(diff -- "$sb.before" "$sb.after")"
done <<'CASES'
another user's folder             | theirs theirs  | TEKARIMO_HOME=@S@/theirs             | belongs to          | root
another user's default folder     | theirs home/.local/share/tekarimo | HOME=@S@/home; TEKARIMO_HOME= | belongs to | root
group-writable folder             | folder 0770    | TEKARIMO_HOME=@S@/f                  | may be written by others than you (mode 0770) | -
other-writable folder             | folder 0703    | TEKARIMO_HOME=@S@/f                  | chmod go-w -- @S@/f | -
world-writable sticky folder      | folder 1777    | TEKARIMO_HOME=@S@/f                  | mode 1777           | -
link to a group-writable folder   | link_to_loose  | TEKARIMO_HOME=@S@/f                  | may be written by others | -
a file in place of the folder     | file_in_place  | TEKARIMO_HOME=@S@/f                  | is not a folder     | -
a link that leads nowhere         | dangling_link  | TEKARIMO_HOME=@S@/f                  | leads nowhere       | -
no HOME and nothing else          | none           |                                      | HOME is not set     | -
no HOME, relative XDG_DATA_HOME   | none           | XDG_DATA_HOME=rel                    | HOME is not set     | -
relative HOME                     | none           | HOME=home                            | HOME is not an absolute path | -
new folder in an open folder      | above 0777 -   | TEKARIMO_HOME=@S@/up/w/new           | the folder @S@/up above the working folder may be written by others than you (mode 0777) | -
folder in a group-writable folder | above 0770 - w | TEKARIMO_HOME=@S@/up/w               | the folder @S@/up above the working folder may be written by others than you (mode 0770) && chmod go-w -- @S@/up | -
new folder in another user's open folder | above 0777 4242 | TEKARIMO_HOME=@S@/up/w/new   | the folder @S@/up above the working folder belongs to | root
folder in another user's open folder | above 0777 4242 w | TEKARIMO_HOME=@S@/up/w          | the folder @S@/up above the working folder belongs to | root
folder in another user's folder   | above 0755 4242 w | TEKARIMO_HOME=@S@/up/w            | the folder @S@/up above the working folder belongs to | root
folder in another user's sticky folder | above 1777 4242 w | TEKARIMO_HOME=@S@/up/w       | the folder @S@/up above the working folder belongs to | root
group-writable setgid folder above | above 2775 - w  | TEKARIMO_HOME=@S@/up/w              | the folder @S@/up above the working folder may be written by others than you (mode 2775) | -
a missing folder, then .. out into an open folder | above 0777 - | TEKARIMO_HOME=@S@/home/zz/../../up/evil | the folder @S@/up above the working folder may be written by others than you (mode 0777) | -
a missing folder, then .. out into another user's open folder | above 0777 4242 | TEKARIMO_HOME=@S@/home/zz/../../up/evil | the folder @S@/up above the working folder belongs to | root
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

if [ "$failures" -ne 0 ]; then
  echo "workdir_test: $failures failures" >&2
  exit 1
fi
echo "workdir_test: $sandbox_no cases passed, $skipped skipped"
