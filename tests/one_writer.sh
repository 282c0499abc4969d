#!/bin/sh
# Fails when code in the given folders writes to the caller's line, the sysop's console or the
# screen mirror other than through output/writer.cpp; lists the lines. The consoles themselves
# (platform/ and the console that attached consoles share, output/attach_console.cpp) are
# what is written to, and are not asked about.
for dir in "$@"; do
  [ -d "$dir" ] || { echo "no folder $dir" >&2; exit 2; }
done
calls='sendString|write|writeGlyphs|moveCursor|setAttribute|setWindow|showCursor|clear|newLine|bell'
found="$(grep -rnE --include='*.cpp' --include='*.h' \
  "(line|console|Line|Console)(\(\))?(\.|->)($calls)\(|mirror(\.|->)feed\(" "$@" |
  grep -vE '(^|/)output/(writer|attach_console)\.cpp:')"
[ -z "$found" ] && exit 0
echo "$found"
exit 1
