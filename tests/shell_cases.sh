# Shared by the shell tests (sourced): a scratch folder removed at the end, failures
# counted against the case in $name, the trimming of table fields, and stand-in scripts.
# Without its scratch folder a test stops: an empty $tmp would be the current folder.
made="$(mktemp -d)" || exit 1
trap 'rm -rf -- "$made"' EXIT
tmp="$(cd -P -- "$made" && pwd -P)" || exit 1
failures=0
fail() {
  printf 'FAIL %s: %s\n' "$name" "$*" >&2
  failures=$((failures + 1))
}
trim() {
  local s="$1"
  s="${s#"${s%%[![:space:]]*}"}"
  printf '%s' "${s%"${s##*[![:space:]]}"}"
}
# $1 made an executable script with the lines that follow.
script() {
  local to="$1"
  shift
  mkdir -p -- "$(dirname -- "$to")" && printf '%s\n' "$@" >"$to" && chmod 0755 -- "$to"
}
