# The installed manual pages are found by man, format without a warning, and
# list every switch and command that the programs' --help texts name, and the
# exit codes those texts give.
source "$(dirname "$0")/common.sh"
need man man-db

bin=$TESSEL_PREFIX/bin
run() { desktop_env /usr/share "$@"; }

# page NAME: the page as man shows it, found through the installation's MANPATH.
page() {
  local file
  file=$(MANPATH=$TESSEL_PREFIX/share/man man -w "$1") || { fail "man finds no page $1"; return; }
  [[ $file == "$TESSEL_PREFIX/share/man/man1/$1.1.gz" ]] || fail "man finds $1 at $file"
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "$1.1 formats with warnings: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$file" 2>/dev/null | col -b >"$scratch/$1.txt"
}
# switches: the switches of a help text on standard input, one a line: words
# starting with "-", and arguments such as "NAME.settings" heading a line.
switches() {
  local text
  text=$(cat)
  { grep -oE '(^|[][ (])--?[a-z][a-z0-9-]*' <<<"$text" | sed 's/^[][ (]//' || true
    sed -n 's/^  \([A-Z][A-Z]*\.[a-z][a-z]*\) .*/\1/p' <<<"$text"; } | sort -u
}
# exit_codes: the codes of the help text's "Exit codes:" paragraph.
exit_codes() { sed -n '/^Exit codes:/,/^$/p' | tr '\n' ' ' | { grep -oE '(: |, )[0-9]+ ' || true; } | tr -dc '0-9\n '; }

# listed PAGE ITEM WHAT: ITEM heads an entry of the page (a tag at a line start).
listed() {
  grep -qE -- "^ +$(sed 's/[.]/\\./g' <<<"$2")([ ,]|$)" "$scratch/$1.txt" ||
    fail "$1.1 has no entry for the $3 \"$2\""
}
has_exit_codes() {
  local code
  sed -n '/^EXIT STATUS/,/^[A-Z]/p' "$scratch/$1.txt" >"$scratch/$1.exit"
  for code in $2; do
    grep -qE "^ +$code( |$)" "$scratch/$1.exit" || fail "$1.1 does not list the exit code $code"
  done
}

page tessel
help=$(run "$bin/tessel" --help)
for switch in $(switches <<<"$help"); do listed tessel "$switch" switch; done
[[ -n $(switches <<<"$help") ]] || fail "found no switches in tessel --help"
has_exit_codes tessel "0 1 2 3"

page tessel-tool
help=$(run "$bin/tessel-tool" --help)
commands=$(sed -n '/^Commands:/,/^$/p' <<<"$help" | sed -n 's/^  \([a-z][a-z-]*\)  .*/\1/p')
[[ -n $commands ]] || fail "found no commands in tessel-tool --help"
codes=$(exit_codes <<<"$help")
for switch in $(switches <<<"$help"); do listed tessel-tool "$switch" switch; done
for command in $commands; do
  listed tessel-tool "$command" command
  help=$(run "$bin/tessel-tool" "$command" --help) || fail "tessel-tool $command --help failed"
  for switch in $(switches <<<"$help"); do listed tessel-tool "$switch" "switch of $command"; done
  codes+=" $(exit_codes <<<"$help")"
done
has_exit_codes tessel-tool "$(tr -s ' ' '\n' <<<"$codes" | grep . | sort -un | tr '\n' ' ')"
finish
