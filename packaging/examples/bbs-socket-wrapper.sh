#!/bin/sh
# Starts Sprizzle for a BBS that hands a native door the caller's connected socket and puts
# its number on the command line, with telnet already removed (Synchronet's %H), and passes
# the node number:
#
#     bbs-socket-wrapper.sh SOCKET NODE
#
# It keeps the BBS's command line short (Synchronet cuts one at 100 characters): the socket
# becomes COM1=fd:SOCKET, and the node picks its own configuration file, sprizzleNODE.cfg,
# which `sprizzle-setup --nodes N DIR DROPFILE-PATH` wrote to name the drop file the BBS
# writes for that node. Set door to your door directory (or SPRIZZLE_DOOR in the
# environment), and sprizzle to the program if it is not in /usr/games.
door=${SPRIZZLE_DOOR:-/srv/bbs/doors/sprizzle}
sprizzle=${SPRIZZLE_PROGRAM:-/usr/games/sprizzle}

for number in "${1-}" "${2-}"; do
  case $number in
    '' | *[!0-9]*)
      echo "usage: $0 SOCKET NODE" >&2
      exit 64
      ;;
  esac
done

cd "$door" && COM1="fd:$1" exec "$sprizzle" "$door/sprizzle$2.cfg"
