#!/bin/sh
# Fails when a source file in the given folders includes through "../"; lists the lines.
for dir in "$@"; do
  [ -d "$dir" ] || { echo "no folder $dir" >&2; exit 2; }
done
found="$(grep -rnE --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"\.\./' "$@")"
status=$?
[ "$status" -le 1 ] || exit 2
[ -z "$found" ] && exit 0
echo "$found"
exit 1
