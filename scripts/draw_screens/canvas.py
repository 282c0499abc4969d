"""Pixels folded two to a cell, the cell canvas, and its encoding as ANSI text."""

from .palette import *  # noqa: F401,F403 (the colour names every screen uses)


# ---------------------------------------------------------------- pixels --

class Pix:
    """A small picture of square pixels; None is transparent."""

    def __init__(self, w, h, fill=None):
        self.w, self.h = w, h
        self.p = [[fill] * w for _ in range(h)]

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.p[y][x]
        return None

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.set(x, y, c)

    def disc(self, cx, cy, r, c):
        self.ellipse(cx, cy, r, r, c)

    def sprite(self, x0, y0, lines, pal=PAL):
        """Paints letters of `pal`; blanks and dots are transparent."""
        for dy, line in enumerate(lines):
            for dx, ch in enumerate(line):
                if ch not in ' .':
                    self.set(x0 + dx, y0 + dy, pal[ch])


# ---------------------------------------------------------------- canvas --

class Canvas:
    """Cells of one screen; a missing cell is not painted at all."""

    def __init__(self, name):
        self.name = name
        self.cells = {}
        self.clashes = []

    def put(self, r, c, ch, fg, bg, blink=False):
        if not (1 <= r <= LAST_ROW and 1 <= c <= LAST_COL):
            raise ValueError('%s: cell %d,%d is off limits' % (self.name, r, c))
        if bg > 7:
            raise ValueError('%s: bright background at %d,%d' % (self.name, r, c))
        self.cells[(r, c)] = (ch, fg, bg, blink)

    def text(self, r, c, s, fg, bg, blink=False):
        for i, ch in enumerate(s):
            self.put(r, c + i, ch, fg, bg, blink)

    def center(self, r, s, fg, bg, c1=1, c2=LAST_COL, blink=False):
        c = c1 + (c2 - c1 + 1 - len(s)) // 2
        self.text(r, c, s, fg, bg, blink)
        return c

    def fill(self, r1, c1, r2, c2, fg, bg, ch=' '):
        for r in range(r1, r2 + 1):
            for c in range(c1, c2 + 1):
                self.put(r, c, ch, fg, bg)

    def box(self, r1, c1, r2, c2, fg, bg, double=False, inside=True):
        h, v, tl, tr, bl, br = ('═║╔╗╚╝' if double else '─│┌┐└┘')
        for c in range(c1 + 1, c2):
            self.put(r1, c, h, fg, bg)
            self.put(r2, c, h, fg, bg)
        for r in range(r1 + 1, r2):
            self.put(r, c1, v, fg, bg)
            self.put(r, c2, v, fg, bg)
            if inside:
                for c in range(c1 + 1, c2):
                    self.put(r, c, ' ', fg, bg)
        self.put(r1, c1, tl, fg, bg)
        self.put(r1, c2, tr, fg, bg)
        self.put(r2, c1, bl, fg, bg)
        self.put(r2, c2, br, fg, bg)

    def under(self, r, c):
        """The colour a transparent pixel shows: what is painted there."""
        cell = self.cells.get((r, c))
        if cell is None:
            return BLACK
        ch, fg, bg, _ = cell
        return fg if ch == '█' else bg

    def blit(self, pix, r0, c0):
        """Folds pixel rows two to a cell, starting at cell r0, c0."""
        for y in range(0, pix.h, 2):
            for x in range(pix.w):
                t, b = pix.get(x, y), pix.get(x, y + 1)
                if t is None and b is None:
                    continue
                r, c = r0 + y // 2, c0 + x
                u = self.under(r, c)
                t = u if t is None else t
                b = u if b is None else b
                if t == b:
                    if t < 8:
                        self.put(r, c, ' ', LGREY, t)
                    else:
                        self.put(r, c, '█', t, BLACK)
                elif b < 8:
                    self.put(r, c, '▀', t, b)
                elif t < 8:
                    self.put(r, c, '▄', b, t)
                else:
                    # two bright colours cannot share a cell: the lower
                    # pixel takes the dark shade of its colour
                    self.put(r, c, '▀', t, b & 7)
                    self.clashes.append((r, c))

    # ------------------------------------------------------------ output --

    def encode(self, clean=()):
        """The file's bytes: one line that paints every cell once, placed by absolute
        position or a move to the right, each colour change sent only as far as it
        differs from the colour in force.  `clean` lists the (r1, c1, r2, c2) windows that
        are known to be black blanks when the file shows (a cleared screen, a blanked
        window): blanks there are not sent at all.

        One line, because the door puts the local console back to white on black before
        every line of a file, which would cost a full colour sequence each time; the
        caller's terminal keeps the colour across positions anyway."""
        def known_black(r, c):
            return any(r1 <= r <= r2 and c1 <= c <= c2 for r1, c1, r2, c2 in clean)

        cells = sorted((rc, v) for rc, v in self.cells.items()
                       if not (v[0] == ' ' and v[2] == BLACK and known_black(*rc)))
        out = []
        pen = None              # (fg, bg, blink) in force; None before the first cell
        at = None               # where the terminal's cursor stands
        for (r, c), (ch, fg, bg, blink) in cells:
            if at != (r, c):
                gap = c - at[1] if at and at[0] == r else None
                filler = gap is not None and gap <= 3 and pen[1] == BLACK and not pen[2] and \
                    all(known_black(r, x) and (r, x) not in self.cells for x in range(at[1], c))
                if filler:
                    out.append(' ' * gap)
                elif gap is not None and gap > 0:
                    out.append('%s[%dC' % (ESC, gap))
                else:
                    out.append('%s[%d;%dH' % (ESC, r, c))
            # A blank shows only its background, a full block only its foreground.
            if pen is not None:
                if ch == ' ' and bg == pen[1] and blink == pen[2]:
                    fg = pen[0]
                elif ch == '█' and fg == pen[0] and blink == pen[2]:
                    bg = pen[1]
            want = (fg, bg, blink)
            if want != pen:
                out.append(sgr_change(pen, want))
                pen = want
            out.append(ch)
            at = (r, c + 1) if c < COLS else None
        data = (''.join(out) + ESC + '[0m\r\n').encode('cp437')
        self.check_bytes(data)
        return data

    def check_bytes(self, data):
        lines = data.split(b'\r\n')
        if lines[-1] != b'':
            raise ValueError('%s: last line not ended' % self.name)
        lines = lines[:-1]
        if len(lines) > MAX_LINES:
            raise ValueError('%s: %d lines' % (self.name, len(lines)))
        for line in lines:
            if b'[s' in line or b'[S' in line or b'[u' in line:
                raise ValueError('%s: save/restore cursor text' % self.name)
            if b'\n' in line or b'\r' in line:
                raise ValueError('%s: stray line end' % self.name)
        text = data.decode('cp437')
        i = 0
        while True:
            i = text.find(ESC, i)
            if i < 0:
                break
            j = i + 2
            while not text[j].isalpha():
                j += 1
            if text[i + 1] != '[' or text[j] not in 'HmC':
                raise ValueError('%s: sequence %r' % (self.name, text[i:j + 1]))
            i = j
        for b in data:
            if b < 32 and b not in (13, 10, 27):
                raise ValueError('%s: control byte %d' % (self.name, b))
        if not text.endswith(ESC + '[0m\r\n'):
            raise ValueError('%s: does not end with a colour reset' % self.name)

    # ------------------------------------------------------------ checks --

    def within(self, windows):
        """Every painted cell lies inside one of the (r1, c1, r2, c2) windows."""
        for (r, c) in self.cells:
            if not any(r1 <= r <= r2 and c1 <= c <= c2 for r1, c1, r2, c2 in windows):
                raise ValueError('%s: cell %d,%d outside its window' % (self.name, r, c))

    def covers(self, r1, c1, r2, c2):
        """The screen paints every cell of a window (nothing old shows through)."""
        for r in range(r1, r2 + 1):
            for c in range(c1, c2 + 1):
                if (r, c) not in self.cells:
                    raise ValueError('%s: cell %d,%d left unpainted' % (self.name, r, c))

    def fills_window(self, r1, c1, r2, c2):
        """The screen paints its one window whole and nothing outside it."""
        self.within([(r1, c1, r2, c2)])
        self.covers(r1, c1, r2, c2)

    def field(self, r, c, n, bg, fg=None):
        """The n cells the game writes at r, c are blanks on `bg` (and the text
        colour there would read)."""
        for i in range(n):
            cell = self.cells.get((r, c + i))
            if cell is None:
                if bg != BLACK:
                    raise ValueError('%s: field cell %d,%d unpainted' % (self.name, r, c + i))
                continue
            ch, _, cbg, _ = cell
            if ch != ' ' or cbg != bg:
                raise ValueError('%s: field cell %d,%d is %r on %d' % (self.name, r, c + i, ch, cbg))

    def blank(self, r, c1, c2):
        for c in range(c1, c2 + 1):
            if (r, c) in self.cells and (self.cells[(r, c)][0] != ' ' or self.cells[(r, c)][2] != BLACK):
                raise ValueError('%s: cell %d,%d must stay empty' % (self.name, r, c))


def sgr_change(pen, want):
    """The shortest colour sequence from `pen` (None: unknown) to `want`.  Bright and
    blink can only be taken back by a reset, after which every part is set again."""
    fg, bg, blink = want
    if pen is None or (pen[0] > 7 and fg <= 7) or (pen[2] and not blink):
        return sgr(fg, bg, blink)
    parts = []
    if fg > 7 and pen[0] <= 7:
        parts.append('1')
    if blink and not pen[2]:
        parts.append('5')
    if fg & 7 != pen[0] & 7:
        parts.append('3%d' % PC_TO_ANSI[fg & 7])
    if bg != pen[1]:
        parts.append('4%d' % PC_TO_ANSI[bg])
    return '%s[%sm' % (ESC, ';'.join(parts))


def sgr(fg, bg, blink=False):
    parts = ['0']
    if fg > 7:
        parts.append('1')
    if blink:
        parts.append('5')
    parts.append('3%d' % PC_TO_ANSI[fg & 7])
    parts.append('4%d' % PC_TO_ANSI[bg])
    return '%s[%sm' % (ESC, ';'.join(parts))
