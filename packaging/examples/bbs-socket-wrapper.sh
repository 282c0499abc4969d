#!/bin/sh
# Starts Sprizzle for a BBS that hands a native door the caller's connected socket, with
# telnet already removed, and puts its number on the command line:
#
#     bbs-socket-wrapper.sh SOCKET NODE [DROPFILE-PATH]   Synchronet: %H %# (and %f)
#     bbs-socket-wrapper.sh node-socket NODE SOCKET       the order Magicka appends them in:
#                                                         enter the command with the word
#                                                         node-socket, Magicka adds the rest
#
# It keeps the BBS's command line short (Synchronet cuts one at 100 characters): the socket
# becomes COM1=fd:SOCKET. The drop file is DROPFILE-PATH, else dropfile= below ({N} becomes
# the node), and the door is given it after its configuration file: the node's own
# sprizzleNODE.cfg where `sprizzle-setup --nodes` made one, else sprizzle.cfg. With no drop
# file from either place, the node's own configuration file names it.
# Set door to your door directory, sprizzle to the program if it is not /usr/games/sprizzle
# (a `cmake --install` puts it elsewhere), and dropfile if you like (or SPRIZZLE_DOOR,
# SPRIZZLE_PROGRAM and SPRIZZLE_DROPFILE in the environment).
door=${SPRIZZLE_DOOR:-/srv/bbs/doors/sprizzle}
sprizzle=${SPRIZZLE_PROGRAM:-/usr/games/sprizzle}
dropfile=${SPRIZZLE_DROPFILE:-}

usage() {
  echo "usage: $0 SOCKET NODE [DROPFILE-PATH] | node-socket NODE SOCKET" >&2
  exit 64
}

if [ "${1-}" = node-socket ]; then
  node=${2-}
  socket=${3-}
  drop=$dropfile
else
  socket=${1-}
  node=${2-}
  drop=${3:-$dropfile}
fi
for number in "$socket" "$node"; do
  case $number in
    '' | *[!0-9]*) usage ;;
  esac
done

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

cfg=$door/sprizzle$node.cfg
if [ ! -f "$cfg" ] && [ -n "$drop" ]; then
  cfg=$door/sprizzle.cfg
  [ -f "$cfg" ] || cfg=$door/sprizzle1.cfg
fi

if [ -n "$drop" ]; then
  cd "$door" && COM1="fd:$socket" exec "$sprizzle" "$cfg" "$drop"
else
  cd "$door" && COM1="fd:$socket" exec "$sprizzle" "$cfg"
fi
