#!/bin/sh
# Starts Sprizzle for a BBS that runs native doors and puts the drop file's path, or at least
# the node number, on the door's command line:
#
#     bbs-wrapper.sh DROPFILE-PATH [NODE]...   the path the BBS wrote this visit's drop file
#                                              to; {N} in it becomes NODE
#     bbs-wrapper.sh NODE [SOCKET]             the way Magicka calls a door (it appends NODE
#                                              SOCKET to the command): the drop file is
#                                              dropfile= below, with {N} for the node
#
# Arguments after these are ignored. The door is given the drop file after its configuration
# file: the node's own sprizzleNODE.cfg where `sprizzle-setup --nodes` made one, else
# sprizzle.cfg (only its BBS name counts then). Without a drop file from either place only the
# node's own configuration file will do, since it names that node's drop file.
# Set door to your door directory, sprizzle to the program if it is not /usr/games/sprizzle
# (a `cmake --install` puts it elsewhere), and dropfile for the NODE form (or SPRIZZLE_DOOR,
# SPRIZZLE_PROGRAM and SPRIZZLE_DROPFILE in the environment).
door=${SPRIZZLE_DOOR:-/srv/bbs/doors/sprizzle}
sprizzle=${SPRIZZLE_PROGRAM:-/usr/games/sprizzle}
dropfile=${SPRIZZLE_DROPFILE:-}

usage() {
  echo "usage: $0 DROPFILE-PATH [NODE] | NODE [SOCKET]" >&2
  exit 64
}

is_number() {
  case $1 in
    '' | *[!0-9]*) return 1 ;;
  esac
}

if is_number "${1-}"; then
  node=$1
  drop=$dropfile
else
  drop=${1-}
  node=${2-}
  [ -n "$drop" ] || usage
  [ -z "$node" ] || is_number "$node" || usage
fi

case $drop in
  *'{N}'*) [ -n "$node" ] || usage ;;
esac
while :; do
  case $drop in
    *'{N}'*) drop=${drop%%\{N\}*}$node${drop#*\{N\}} ;;
    *) break ;;
  esac
done
# The door's command line ends a word at a blank.
case $drop in
  *[[:space:]]*)
    echo "$0: the drop file's path must not contain blanks: $drop" >&2
    exit 64
    ;;
esac

cfg=
if [ -n "$node" ] && [ -f "$door/sprizzle$node.cfg" ]; then
  cfg=$door/sprizzle$node.cfg
elif [ -n "$drop" ] && [ -f "$door/sprizzle.cfg" ]; then
  cfg=$door/sprizzle.cfg
elif [ -n "$drop" ] && [ -f "$door/sprizzle1.cfg" ]; then
  cfg=$door/sprizzle1.cfg
else
  echo "$0: no configuration file for node ${node:-?} in $door (set dropfile= for the NODE form)" >&2
  cfg=$door/sprizzle$node.cfg  # the door then tells the caller, and GTWICK.ERR the sysop
fi

if [ -n "$drop" ]; then
  cd "$door" && exec "$sprizzle" "$cfg" "$drop"
else
  cd "$door" && exec "$sprizzle" "$cfg"
fi
