# Shared by the shell tests (sourced): a scratch folder removed at the end, failures
# counted against the case in $name, and the trimming of table fields.
tmp="$(mktemp -d)"
trap 'rm -rf -- "$tmp"' EXIT
tmp="$(cd -P -- "$tmp" && pwd -P)"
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
