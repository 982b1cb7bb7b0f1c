#!/bin/sh
# The built program's command line, without a display: --help and --version
# print to standard output and exit 0; a usage error prints the usage line to
# standard error and exits 2. Usage: command_line.sh PATH_TO_TARVO
tarvo="$1"
case "$tarvo" in /*) ;; *) tarvo="$PWD/$tarvo" ;; esac
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

run() { # expected-status args...
  want="$1"; shift
  run_in "$want" NOTHING= "$@"
}
run_in() { # expected-status VARIABLE=value args...
  want="$1"; setting="$2"; shift 2
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$setting" "$tarvo" "$@" >"$out/stdout" 2>"$out/stderr"
  status=$?
  [ "$status" = "$want" ] || fail "tarvo $* exited $status, not $want: $(cat "$out/stderr")"
}

run 0 --version
[ "$(cat "$out/stdout")" = "TARVO 1.01" ] || fail "--version printed: $(cat "$out/stdout")"
[ ! -s "$out/stderr" ] || fail "--version wrote to standard error"
run 0 -h
head -n 1 "$out/stdout" | grep -qx 'Usage: tarvo \[options\] \[file\]' || fail "--help printed: $(cat "$out/stdout")"
for args in "--bogus" "-bogus" "one two" "-style"; do
  # shellcheck disable=SC2086
  run 2 $args
  [ ! -s "$out/stdout" ] || fail "tarvo $args wrote to standard output"
  grep -q '^Usage: tarvo \[options\] \[file\]$' "$out/stderr" || fail "tarvo $args gave no usage line"
done
run 2 -bogus
grep -qx "tarvo: Unknown option 'bogus'." "$out/stderr" || fail "-bogus: $(cat "$out/stderr")"
# A file but no display: the program says so and ends with status 1, as without a file.
run 1 /bin/ls
grep -q 'no display' "$out/stderr" || fail "no display message: $(cat "$out/stderr")"
[ "$(wc -l <"$out/stderr")" = 1 ] || fail "a good file was reported: $(cat "$out/stderr")"
# Qt's own options are Qt's: not refused.
run 1 -style Fusion -reverse /bin/ls
grep -q 'no display' "$out/stderr" || fail "-style: $(cat "$out/stderr")"
# A refused argument is named as written, its control characters escaped.
run 2 -=x
grep -qxF "tarvo: Unknown option '-=x'." "$out/stderr" || fail "-=x: $(cat "$out/stderr")"
run 2 "$(printf -- '--a\033[2J\rb')"
grep -qxF "tarvo: Unknown option 'a\\x1b[2J\\rb'." "$out/stderr" || fail "escapes: $(cat "$out/stderr")"
! grep -q "$(printf '[\033\r]')" "$out/stderr" || fail "a control character reached the terminal"

# A display or platform that cannot be opened is told in words, with status 1
# (not an abort in Qt); --help and --version need neither.
nowhere=:5959 # no X server answers here
installed_line="tarvo: another platform can be chosen with -platform NAME; installed: "
expect_no_start() { # message-line setting args...
  line="$1"; shift
  run_in 1 "$@"
  grep -qxF "$line" "$out/stderr" || fail "$*: $(cat "$out/stderr")"
  grep -qF "$installed_line" "$out/stderr" || fail "$*: no platforms named: $(cat "$out/stderr")"
  ! grep -q Reinstall "$out/stderr" || fail "$*: Qt's own message: $(cat "$out/stderr")"
}
expect_no_start "tarvo: cannot open the X display '$nowhere' (DISPLAY)." DISPLAY=$nowhere /bin/ls
expect_no_start "tarvo: cannot open the X display '$nowhere' (-display)." NOTHING= -display $nowhere
expect_no_start "tarvo: the Qt platform 'bogus' (-platform) is not installed." NOTHING= -platform bogus
platforms=$(grep -F "$installed_line" "$out/stderr")
expect_no_start "tarvo: the Qt platform 'bogus' (QT_QPA_PLATFORM) is not installed." QT_QPA_PLATFORM=bogus
run_in 0 DISPLAY=$nowhere --help
run_in 0 QT_QPA_PLATFORM=bogus --version
# A platform that is installed but fails on this machine fails inside Qt:
# the full-screen one without a graphics device.
if [ ! -e /dev/dri ] && echo "$platforms" | grep -q "[ ,]eglfs[,.]"; then
  run 1 -platform eglfs
  grep -q "^tarvo: Qt could not open the window system: " "$out/stderr" || fail "eglfs: $(cat "$out/stderr")"
  grep -qF "$installed_line" "$out/stderr" || fail "eglfs: no platforms named: $(cat "$out/stderr")"
  ! grep -q Reinstall "$out/stderr" || fail "eglfs: Qt's own message: $(cat "$out/stderr")"
fi

# A named file that cannot be shown is reported on standard error by the
# name as given, before anything needs a display.
files="$out/files"
mkdir "$files"
mkfifo "$files/pipe"
expect_reason() { # name reason
  run 1 "$1"
  grep -qxF "tarvo: $1: $2" "$out/stderr" || fail "tarvo $1 said: $(cat "$out/stderr")"
}
expect_reason /nonexistent/file.bin "No such file or directory"
expect_reason "$files" "Is a folder, not a regular file"
expect_reason "$files/pipe" "Is a named pipe (FIFO), not a regular file"
# A name that is no valid UTF-8 names its own bytes, not the name with the
# bytes replaced by U+FFFD.
bad=$(printf 'bad\377\376.bin')
printf 'other' >"$files/$(printf 'bad\357\277\275\357\277\275.bin')"
(cd "$files" && export LC_ALL=C.UTF-8 && run 1 "$bad") || exit 1
grep -qxF "tarvo: $bad: No such file or directory" "$out/stderr" || fail "bad name: $(cat "$out/stderr")"
printf 'bytes' >"$files/$bad"
(cd "$files" && export LC_ALL=C.UTF-8 && run 1 "$bad") || exit 1
[ "$(wc -l <"$out/stderr")" = 1 ] || fail "the bad name was not found: $(cat "$out/stderr")"
# After "--" a name like an option is a file.
(cd "$files" && run 1 -- -style) || exit 1
grep -qxF "tarvo: -style: No such file or directory" "$out/stderr" || fail "-- -style: $(cat "$out/stderr")"
echo "OK"
