#!/usr/bin/env bash
# Every command in scripts/ answers --help with its usage and exit 0, and does nothing else: it
# runs with sed alone on the PATH, so a script that went on to install, build or clone fails here.
# Those that take no arguments refuse any other with their usage, rather than starting their work.
# Usage: help.sh SCRIPTS_FOLDER
set -uo pipefail
folder="$1"
tools="$(mktemp -d)"
trap 'rm -rf "$tools"' EXIT
ln -s "$(command -v sed)" "$tools/sed"
failed=0
fail() {
  echo "$1"
  printf '%s\n' "$2" | sed 's/^/    /'
  failed=1
}
for script in "$folder"/*; do
  name="scripts/$(basename "$script")"
  out="$(PATH="$tools" "$BASH" "$script" --help 2>&1)"
  status=$?
  if [ "$status" -ne 0 ] || [[ "$out" != "Usage: $name"* ]]; then
    fail "$name --help: exit $status, expected 0 and a usage starting \"Usage: $name\"; it printed:" "$out"
  fi
done
for name in cold-ci deps test; do
  out="$(PATH="$tools" "$BASH" "$folder/$name" --no-such-option 2>&1 >/dev/null)"
  status=$?
  if [ "$status" -ne 2 ] || [[ "$out" != "Usage: scripts/$name"* ]]; then
    fail "scripts/$name --no-such-option: exit $status, expected 2 and its usage on stderr; it printed:" "$out"
  fi
done
[ "$failed" -eq 0 ] && echo "every script answers --help"
exit "$failed"
