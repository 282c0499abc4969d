#!/bin/sh
# Starts Sprizzle for a BBS that runs native doors on standard I/O and passes the drop file's
# path and the node number as arguments:
#
#     bbs-wrapper.sh DROPFILE-PATH NODE
#
# The door itself takes the path of its configuration file, so this picks the node's own,
# sprizzleNODE.cfg, which `sprizzle-setup --nodes N DIR DROPFILE-PATH` wrote to name the drop
# file the BBS writes for that node. Set door to your door directory (or SPRIZZLE_DOOR in the
# environment), and sprizzle to the program if it is not in /usr/games.
door=${SPRIZZLE_DOOR:-/srv/bbs/doors/sprizzle}
sprizzle=${SPRIZZLE_PROGRAM:-/usr/games/sprizzle}

case ${2-} in
  '' | *[!0-9]*)
    echo "usage: $0 DROPFILE-PATH NODE" >&2
    exit 64
    ;;
esac

cd "$door" && exec "$sprizzle" "$door/sprizzle$2.cfg"
