"""Which file each screen goes to, the windows known black when it shows, and the
writing of them all."""

import os
import sys

from .palette import *  # noqa: F401,F403 (the colour names every screen uses)
from .day import *  # noqa: F401,F403
from .opening import *  # noqa: F401,F403
from .notices import *  # noqa: F401,F403
from .closing import *  # noqa: F401,F403


# ------------------------------------------------------------------ main --

WHOLE = (1, 1, LAST_ROW, LAST_COL)
RIGHT, LEFT_FULL = (5, 39, 10, 74), (5, 4, 20, 37)

# Each file with the windows known to be black when it shows: the whole screen after the
# play clears it, a window the play has just blanked.  The results panel also counts rows
# 17..20 of the left window, which the status screen leaves black (checked there).
SCREENS = [('spz1.dat', spz1, [WHOLE]), ('spz2.dat', spz2, [WHOLE]), ('spz4.dat', spz4, [WHOLE]),
           ('spz5.dat', spz5, [RIGHT]), ('spz6.dat', spz6, [RIGHT]), ('spz7.dat', spz7, []),
           ('spz8.dat', spz8, [LEFT_FULL]), ('spz10.dat', spz10, []), ('spz11.dat', spz11, []),
           ('spz12.dat', spz12, [LEFT_FULL]), ('spz13.dat', spz13, [LEFT_FULL]),
           ('spz14.dat', spz14, [LEFT_FULL]), ('SPZ17.dat', spz17, [WHOLE]),
           ('spz18.dat', spz18, [WHOLE]), ('spz15.dat', spz15, [WHOLE]),
           ('spz16.dat', spz16, [WHOLE]),
           ('spz9.dat', spz9, [])]


def check_status_windows(status):
    """The status screen's fields are not inside the windows a day blanks."""
    windows = [RIGHT, LEFT_FULL]
    for (r, c, n) in ((12, 50, 4), (13, 45, 24), (15, 60, 5), (20, 64, 5)):
        for i in range(n):
            if any(r1 <= r <= r2 and c1 <= c + i <= c2 for r1, c1, r2, c2 in windows):
                raise ValueError('status field %d,%d lies in a blanked window' % (r, c + i))


def main(default_out):
    """Writes every screen file into the directory given on the command line, or default_out."""
    args = [a for a in sys.argv[1:] if a != '-v']
    out = args[0] if args else default_out
    os.makedirs(out, exist_ok=True)
    for name, make, clean in SCREENS:
        cv = make()
        if name == 'spz4.dat':
            check_status_windows(cv)
        data = cv.encode(clean)
        if cv.clashes and '-v' in sys.argv:
            print('%s: shaded cells %s' % (name, cv.clashes))
        with open(os.path.join(out, name), 'wb') as f:
            f.write(data)
        print('%-10s %5d bytes' % (name, len(data)))
