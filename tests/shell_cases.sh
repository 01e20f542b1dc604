# Shared by the shell tests (sourced): a scratch folder removed at the end, cases told
# as they run, failures counted against the case running, the reading of table rows,
# the check of a message's words, stand-in scripts, and the choice of the group of cases
# one run takes.
# A test takes its group as its last argument: the tables of that group alone run, so
# that ctest can run the groups side by side (no group: all of them).
# Without its scratch folder a test stops: an empty $tmp would be the current folder.
made="$(mktemp -d)" || exit 1
trap 'rm -rf -- "$made"' EXIT
tmp="$(cd -P -- "$made" && pwd -P)" || exit 1
failures=0
cases=0
skipped=0
case_failures=0
# The case running now; a name of the callers' own would not do, as tables read rows
# into such variables.
case_name=
fail() {
  printf 'FAIL %s: %s\n' "$case_name" "$*" >&2
  failures=$((failures + 1))
  case_failures=$((case_failures + 1))
}
# A case begins: its name is printed at once, so that a test stopped mid-way shows where
# it stood. The one before it is ended.
begin_case() {
  end_case
  case_name="$1"
  cases=$((cases + 1))
  case_failures=0
  printf 'CASE %s\n' "$case_name"
}
end_case() {
  [ -n "$case_name" ] || return 0
  if [ "$case_failures" -eq 0 ]; then printf '  ok\n'; else printf '  FAILED (%s)\n' "$case_failures"; fi
  case_name=
}
# The case $1 is skipped for want of $2.
skip_case() {
  end_case
  printf 'SKIP %s: %s\n' "$1" "$2"
  skipped=$((skipped + 1))
}
# Whether the table $1 belongs to the group this run takes.
in_group() { [ -z "${group:-}" ] || [ "$group" = "$1" ]; }
# Ends the test: 1 on a failure, 77 (ctest's skip) when every case it had was skipped.
finish() {
  end_case
  if [ "$failures" -ne 0 ]; then
    echo "$1${group:+ $group}: $failures failures in $cases cases" >&2
    exit 1
  fi
  if [ "$cases" -eq 0 ] && [ "$skipped" -eq 0 ]; then
    echo "$1: no case in the group ${group:-(all)}" >&2
    exit 1
  fi
  echo "$1${group:+ $group}: $cases cases passed, $skipped skipped"
  if [ "$cases" -eq 0 ] && [ "$skipped" -gt 0 ]; then exit 77; fi
  exit 0
}
# $1 set to the value $2 with the blanks at either end cut off.
trimmed() {
  local s="$2"
  s="${s#"${s%%[![:space:]]*}"}"
  printf -v "$1" '%s' "${s%"${s##*[![:space:]]}"}"
}
# Reads the next row of a table on stdin into the array row_fields: its fields between
# "|", each trimmed; blank lines and lines that begin with "#" are passed over. False at
# the end of the table.
next_row() {
  local line i
  while IFS= read -r line; do
    trimmed line "$line"
    { [ -z "$line" ] || [[ "$line" == \#* ]]; } && continue
    IFS='|' read -ra row_fields <<<"$line"
    for i in "${!row_fields[@]}"; do trimmed "row_fields[$i]" "${row_fields[i]}"; done
    return 0
  done
  return 1
}
# $1 set to what the file $2 holds.
slurp() { IFS= read -rd '' "$1" <"$2" || :; }
# Every part of the words $1 (parts joined by " && ") is in the file $2, and none of
# the parts that begin with "!" (the words after it).
says() {
  local text='' words
  slurp text "$2"
  while IFS= read -r words; do
    if [[ "$words" == '!'* ]]; then
      [[ "$text" != *"${words#!}"* ]] || fail "\"${words#!}\" in: $text"
    else
      [[ "$text" == *"$words"* ]] || fail "no \"$words\" in: $text"
    fi
  done <<<"${1// && /$'\n'}"
}
# $1 made an executable script with the lines that follow.
script() {
  local to="$1"
  shift
  mkdir -p -- "$(dirname -- "$to")" && printf '%s\n' "$@" >"$to" && chmod 0755 -- "$to"
}
