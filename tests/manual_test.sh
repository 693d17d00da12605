#!/bin/sh
# The manual pages render with `man -l` without warnings and give the
# programs' version, and qx(1) names every long option that `qx --help`
# lists; the bash completion of qx
# offers options and index words.
# Usage: manual_test.sh SOURCE_DIR QX DB_DIR
set -eu
src=$1 qx=$2 db=$3
status=0
fail() { echo "FAILED: $*" >&2; status=1; }

for page in "$src"/man/*.[13]; do
  out=$(MANWIDTH=80 man -l --warnings "$page" 2>"${TMPDIR:-/tmp}/qx-man.$$") ||
    fail "man -l $page"
  [ ! -s "${TMPDIR:-/tmp}/qx-man.$$" ] ||
    fail "$page: $(cat "${TMPDIR:-/tmp}/qx-man.$$")"
  case $out in *NAME*SYNOPSIS*DESCRIPTION*) ;; *) fail "$page lacks sections" ;; esac
done
rm -f "${TMPDIR:-/tmp}/qx-man.$$"

# Every page names the version the programs report.
version=$("$qx" --version | sed 's/.* //')
for page in "$src"/man/*.[13]; do
  grep -q "^\.TH .* \"Quorvex $version\"" "$page" ||
    fail "$page does not give version $version"
done

page=$(MANWIDTH=200 man -l "$src/man/qx.1" 2>/dev/null)
for opt in $("$qx" --help | grep -o -e '--[a-z][a-z-]*' | sort -u); do
  case $page in *"$opt"*) ;; *) fail "qx(1) lacks $opt" ;; esac
done

if command -v bash >/dev/null; then
  got=$(QXSEARCHDIR=$db bash -c '
    . "$1/completions/qx.bash"
    COMP_WORDS=("$2" --hyp); COMP_CWORD=1; _qx; echo "${COMPREPLY[*]}"
    COMP_WORDS=("$2" ice_cr); COMP_CWORD=1; _qx; echo "${COMPREPLY[*]}"
    COMP_WORDS=("$2" --pos a); COMP_CWORD=2; _qx; echo "${COMPREPLY[*]}"
  ' sh "$src" "$qx")
  # Words from the database: every index word with the prefix typed.
  words=$(printf '%s\n' "$got" | sed -n 2p)
  expected_words=$(QXSEARCHDIR=$db "$qx" 'ice_cr*' | sed -e '/^Index words (/d' \
    -e '/^$/d' -e 's/ /_/g' | sort -u | tr '\n' ' ' | sed 's/ $//')
  [ "$(printf '%s\n' "$got" | sed -n 1p)" = "--hypernyms --hyponyms" ] &&
    [ "$words" = "$expected_words" ] && [ -n "$words" ] &&
    [ "$(printf '%s\n' "$got" | sed -n 3p)" = "adj adv" ] ||
    fail "bash completion gave: $got (words expected: $expected_words)"
fi
if command -v zsh >/dev/null; then
  zsh -n "$src/completions/_qx" || fail "completions/_qx does not parse"
fi
exit $status
