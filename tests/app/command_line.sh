#!/bin/sh
# The built program's command line, without a display: --help and --version
# print to standard output and exit 0; a usage error prints the usage line to
# standard error and exits 2. Usage: command_line.sh PATH_TO_TARVO
tarvo="$1"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

run() { # expected-status args...
  want="$1"; shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tarvo" "$@" >"$out/stdout" 2>"$out/stderr"
  status=$?
  [ "$status" = "$want" ] || fail "tarvo $* exited $status, not $want: $(cat "$out/stderr")"
}

run 0 --version
[ "$(cat "$out/stdout")" = "TARVO 1.01" ] || fail "--version printed: $(cat "$out/stdout")"
[ ! -s "$out/stderr" ] || fail "--version wrote to standard error"
run 0 -h
head -n 1 "$out/stdout" | grep -qx 'Usage: tarvo \[options\] \[file\]' || fail "--help printed: $(cat "$out/stdout")"
for args in "--bogus" "one two" "-platform xcb"; do
  # shellcheck disable=SC2086
  run 2 $args
  [ ! -s "$out/stdout" ] || fail "tarvo $args wrote to standard output"
  grep -q '^Usage: tarvo \[options\] \[file\]$' "$out/stderr" || fail "tarvo $args gave no usage line"
done
# A file but no display: the program says so and ends with status 1, as without a file.
run 1 /bin/ls
grep -q 'no display' "$out/stderr" || fail "no display message: $(cat "$out/stderr")"
echo "OK"
