#!/usr/bin/env python3
"""Draws Sprizzle's screen files (screens/*.dat).

Every screen is built on an 80 x 23 cell canvas, partly from text and box
lines and partly from "pixel" art that is folded two pixels to a cell with
the half-block characters.  The result is written as PC (CP437) text with
ANSI cursor positions and colours, lines ended by CR LF.

Rules the files keep (checked below before anything is written):
  * only absolute positions (ESC[r;cH), moves to the right (ESC[nC) and
    colours (ESC[...m): no clearing, no scrolling, no save-cursor; the file
    is one line and ends with ESC[0m;
  * rows 1..22 and columns 1..80 only (row 23 belongs to the door's
    "Press ENTER" line, rows 24-25 to the sysop's status line).  Column 80
    cannot scroll the caller's screen: a terminal that wraps as soon as it
    writes column 80 goes to the next row, at most row 23, and the line end
    after the file takes it to row 24 at most, never past row 25;
  * no cell painted twice, no colour sent that is already in force, and no
    blank sent where the screen is known to be black already;
  * a day's screen paints only its own window of the status screen;
  * the cells the game writes over have the colours the game writes in.

Usage: scripts/draw-screens.py [output-directory]   (default: screens/)
Standard library only.
"""

import os
import sys

ESC = '\x1b'
ROWS, COLS = 23, 80
LAST_ROW, LAST_COL = 22, 80
MAX_LINES = 20

# PC colour numbers
BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LGREY = range(8)
DGREY, LBLUE, LGREEN, LCYAN, LRED, LMAGENTA, YELLOW, WHITE = range(8, 16)

# letters used in pixel art
PAL = {'k': 0, 'b': 1, 'g': 2, 'c': 3, 'r': 4, 'm': 5, 'y': 6, 'w': 7,
       'K': 8, 'B': 9, 'G': 10, 'C': 11, 'R': 12, 'M': 13, 'Y': 14, 'W': 15}

PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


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


# ----------------------------------------------------------------- fonts --

# Small letters, mostly 4 pixels wide and 5 high: three cell rows.
SMALL = {
    'S': ['.###', '#...', '.##.', '...#', '###.'],
    'P': ['###.', '#..#', '###.', '#...', '#...'],
    'R': ['###.', '#..#', '###.', '#.#.', '#..#'],
    'I': ['###', '.#.', '.#.', '.#.', '###'],
    'Z': ['####', '...#', '.##.', '#...', '####'],
    'L': ['#...', '#...', '#...', '#...', '####'],
    'E': ['####', '#...', '###.', '#...', '####'],
    'H': ['#..#', '#..#', '####', '#..#', '#..#'],
    'G': ['.###', '#...', '#.##', '#..#', '.###'],
    'C': ['.###', '#...', '#...', '#...', '.###'],
    'O': ['.##.', '#..#', '#..#', '#..#', '.##.'],
    'A': ['.##.', '#..#', '####', '#..#', '#..#'],
    'T': ['###', '.#.', '.#.', '.#.', '.#.'],
    'M': ['#...#', '##.##', '#.#.#', '#...#', '#...#'],
    'N': ['#..#', '##.#', '#.##', '#..#', '#..#'],
    'W': ['#...#', '#...#', '#.#.#', '##.##', '#...#'],
    'D': ['###.', '#..#', '#..#', '#..#', '###.'],
    'Y': ['#.#', '#.#', '.#.', '.#.', '.#.'],
    'U': ['#..#', '#..#', '#..#', '#..#', '.##.'],
    'B': ['###.', '#..#', '###.', '#..#', '###.'],
    'F': ['####', '#...', '###.', '#...', '#...'],
    'K': ['#..#', '#.#.', '##..', '#.#.', '#..#'],
    'V': ['#...#', '#...#', '.#.#.', '.#.#.', '..#..'],
    '!': ['#', '#', '#', '.', '#'],
    '-': ['...', '...', '###', '...', '...'],
    ' ': ['..', '..', '..', '..', '..'],
}

# Big letters, 6 pixels wide (I: 4) and 7 high, with thick strokes.
BIG = {
    'S': ['.####.', '##..##', '##....', '.####.', '....##', '##..##', '.####.'],
    'P': ['#####.', '##..##', '##..##', '#####.', '##....', '##....', '##....'],
    'R': ['#####.', '##..##', '##..##', '#####.', '##.##.', '##..##', '##..##'],
    'I': ['####', '.##.', '.##.', '.##.', '.##.', '.##.', '####'],
    'Z': ['######', '....##', '...##.', '..##..', '.##...', '##....', '######'],
    'L': ['##....', '##....', '##....', '##....', '##....', '##....', '######'],
    'E': ['######', '##....', '##....', '#####.', '##....', '##....', '######'],
    'H': ['##..##', '##..##', '##..##', '######', '##..##', '##..##', '##..##'],
    'G': ['.####.', '##..##', '##....', '##.###', '##..##', '##..##', '.####.'],
    'C': ['.####.', '##..##', '##....', '##....', '##....', '##..##', '.####.'],
    'O': ['.####.', '##..##', '##..##', '##..##', '##..##', '##..##', '.####.'],
    ' ': ['..', '..', '..', '..', '..', '..', '..'],
}


def word_pix(word, font, gap, colors, shadow=None):
    """The word as pixels; colors[i] paints pixel row i of the letters; an
    optional shadow falls one pixel right and one down."""
    height = len(next(iter(font.values())))
    width = sum(len(font[ch][0]) for ch in word) + gap * (len(word) - 1)
    pix = Pix(width + 1, height + 1)
    x = 0
    mask = set()
    for ch in word:
        glyph = font[ch]
        for y, line in enumerate(glyph):
            for dx, p in enumerate(line):
                if p == '#':
                    mask.add((x + dx, y))
        x += len(glyph[0]) + gap
    if shadow is not None:
        for (px, py) in mask:
            if (px + 1, py + 1) not in mask:
                pix.set(px + 1, py + 1, shadow)
    for (px, py) in mask:
        pix.set(px, py, colors[py])
    return pix


# ---------------------------------------------------------- shared pieces --

def draw_sun(pix, cx, cy, r, rays=True):
    if rays:
        for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            for k in range(int(r) + 2, int(r) + 4):
                pix.set(int(cx + dx * k), int(cy + dy * k), PAL['Y'])
        for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
            for k in range(int(r * 0.75) + 2, int(r * 0.75) + 3):
                pix.set(int(cx + dx * k), int(cy + dy * k), PAL['Y'])
    pix.disc(cx, cy, r, PAL['Y'])


def draw_cloud(pix, x, y, w, color=WHITE, shade=LGREY):
    """A puffy cloud about w pixels wide with its flat bottom at row y."""
    h = max(2, w // 4)
    pix.ellipse(x + w * 0.5, y - h * 0.9, w * 0.22, h * 0.9, color)
    pix.ellipse(x + w * 0.28, y - h * 0.5, w * 0.2, h * 0.6, color)
    pix.ellipse(x + w * 0.72, y - h * 0.55, w * 0.2, h * 0.65, color)
    pix.rect(x + 1, y - h // 2, x + w - 2, y - 1, color)
    if shade is not None:
        pix.rect(x + 2, y - 1, x + w - 3, y - 1, shade)


def draw_stand(pix, x0, y0, w, h, awning_rows=5, sign=True):
    """A drink stand seen from the front: striped awning, two posts, a
    counter.  x0, y0 is the top left of the awning, w its width, h the
    height down to the bottom of the counter."""
    red, white, wood, dark = PAL['r'], PAL['W'], PAL['y'], PAL['k']
    stripe = 3
    # awning: stripes, then a scalloped edge
    for y in range(y0, y0 + awning_rows):
        for x in range(x0, x0 + w):
            pix.set(x, y, red if ((x - x0) // stripe) % 2 == 0 else white)
    ey = y0 + awning_rows
    for x in range(x0, x0 + w):
        k = (x - x0) % stripe
        if k == 1:
            pix.set(x, ey, red if ((x - x0) // stripe) % 2 == 0 else white)
    # roof line above the awning
    for x in range(x0 + 1, x0 + w - 1):
        pix.set(x, y0 - 1, PAL['R'])
    # posts
    px1, px2 = x0 + 2, x0 + w - 4
    top = ey + 1
    cy = y0 + h - (h // 3)          # top of the counter
    for y in range(top, y0 + h):
        pix.set(px1, y, wood)
        pix.set(px1 + 1, y, wood)
        pix.set(px2, y, wood)
        pix.set(px2 + 1, y, wood)
    # the inside of the stand, in shadow
    pix.rect(px1 + 2, top, px2 - 1, cy - 1, dark)
    # counter top and front
    pix.rect(x0, cy, x0 + w - 1, cy, PAL['Y'])
    pix.rect(x0 + 1, cy + 1, x0 + w - 2, y0 + h - 1, wood)
    # planks
    for y in range(cy + 3, y0 + h - 1, 3):
        for x in range(x0 + 1, x0 + w - 1):
            if (x + y) % 7:
                pix.set(x, y, PAL['r'])
    return cy


# The sprites below keep white and yellow out of each other's cells (a
# cell holds one bright colour): put them at an even pixel row.

def draw_pitcher(pix, x, y):
    """A glass pitcher of yellow drink, 7 x 8 pixels, top left x, y."""
    pix.sprite(x, y, [
        'WWWWW..',
        'W...W..',
        'WYYYWWW',
        'WYYYW.W',
        'WYYYW.W',
        'WYYYWWW',
        'WYYYW..',
        'wwwww..',
    ])


def draw_glass(pix, x, y, straw=True):
    """A glass of drink, 4 x 6 pixels (and a straw above)."""
    if straw:
        pix.set(x + 3, y - 2, PAL['R'])
        pix.set(x + 2, y - 1, PAL['R'])
    pix.sprite(x, y, [
        'W..W',
        'WYYW',
        'WYYW',
        'WYYW',
        'WYYW',
        '.ww.',
    ])


def small_logo(cv, r, c, colors=('Y',) * 5, shadow=None, word='SPRIZZLE'):
    pix = word_pix(word, SMALL, 1, [PAL[x] for x in colors], PAL[shadow] if shadow else None)
    cv.blit(pix, r, c)
    return pix.w


def bubbles(cv, spots):
    for (r, c, ch, fg) in spots:
        cv.put(r, c, ch, fg, BLACK)


# ------------------------------------------------------------------ spz1 --

def spz1():
    """Title screen."""
    cv = Canvas('spz1')
    # scene: rows 6..21, the whole width
    W, H = 80, 32
    sc = Pix(W, H)
    sc.rect(0, 0, W - 1, 23, PAL['b'])          # sky
    sc.ellipse(10, 25, 22, 6, PAL['g'])         # far hills
    sc.ellipse(66, 26, 26, 6, PAL['g'])
    sc.rect(0, 24, W - 1, H - 1, PAL['g'])       # grass
    for x in range(0, W, 3):
        sc.set(x, 26 + (x % 2), PAL['G'])
        sc.set(x + 1, 29 + (x % 3 == 0), PAL['G'])
    draw_sun(sc, 9.5, 7.5, 4.2)
    draw_cloud(sc, 14, 12, 14)
    draw_cloud(sc, 55, 8, 16)
    draw_cloud(sc, 67, 14, 11)
    # the stand
    sx, sy, sw = 24, 4, 31
    cy = draw_stand(sc, sx, sy, sw, 26, awning_rows=5)
    draw_pitcher(sc, sx + 6, cy - 8)
    draw_glass(sc, sx + 16, cy - 6)
    draw_glass(sc, sx + 21, cy - 6, straw=False)
    for (bx, by) in ((sx + 9, cy - 10), (sx + 10, cy - 12), (sx + 9, cy - 14)):
        sc.set(bx, by, PAL['C'])
    cv.blit(sc, 6, 1)
    cv.center(6 + (cy + 2) // 2, ' ICE COLD SPRIZZLE ', YELLOW, RED, sx + 1, sx + sw)
    # the logo
    logo = word_pix('SPRIZZLE', BIG, 2, [PAL['Y']] * 7, PAL['r'])
    cv.blit(logo, 1, 1 + (LAST_COL - logo.w) // 2)
    cv.center(5, '~  a  f i z z y   d r i n k   s t a n d   g a m e  ~', LCYAN, BLACK)
    bubbles(cv, [(1, 4, '°', LCYAN), (2, 7, 'o', LCYAN), (3, 3, '∙', CYAN), (4, 6, '°', LCYAN),
                 (1, 75, '∙', CYAN), (2, 73, '°', LCYAN), (3, 77, 'o', LCYAN), (4, 74, '∙', CYAN)])
    cv.center(22, 'Cold drinks for a hot town.  Open the stand and make it pay!', LGREY, BLACK)
    return cv


# ------------------------------------------------------------------ spz2 --

def spz2():
    """How many plays: the game writes its line on row 4."""
    cv = Canvas('spz2')
    w = word_pix('SPRIZZLE', SMALL, 1, [PAL['Y']] * 5).w
    small_logo(cv, 1, 1 + (LAST_COL - w) // 2)
    bubbles(cv, [(1, 16, '°', LCYAN), (2, 18, 'o', CYAN), (3, 15, '∙', LCYAN),
                 (1, 63, '∙', LCYAN), (2, 61, 'o', CYAN), (3, 64, '°', LCYAN)])
    # a big glass of fizz, rows 6..21
    g = Pix(24, 32)
    for (x, y) in ((9, 1), (14, 0), (11, 3), (17, 2)):
        g.set(x, y, PAL['C'])                      # bubbles above the glass
    g.rect(3, 4, 20, 29, PAL['W'])                 # the glass
    g.rect(4, 5, 19, 27, PAL['k'])
    g.rect(4, 10, 19, 11, PAL['W'])                # foam
    g.rect(4, 12, 19, 27, PAL['Y'])                # the drink
    for (x, y) in ((6, 7), (10, 8), (15, 6), (18, 9), (8, 9)):
        g.set(x, y, PAL['C'])                      # fizz over the foam
    for (x, y) in ((6, 15), (9, 21), (14, 13), (16, 22), (7, 25), (12, 26), (18, 16), (11, 18), (17, 25)):
        g.set(x, y, PAL['w'])                      # bubbles in the drink
    g.rect(7, 14, 10, 17, PAL['C'])                # ice
    g.rect(7, 14, 7, 15, PAL['W'])
    g.rect(13, 18, 16, 21, PAL['C'])
    g.rect(13, 18, 13, 19, PAL['W'])
    g.rect(3, 30, 20, 31, PAL['w'])                # the foot
    for y in range(0, 28):                         # the straw
        g.set(round(17 - y * 5 / 27), y, PAL['R'] if y < 10 else PAL['r'])
    g.disc(3.5, 4.5, 3.3, PAL['Y'])                # a lemon wheel on the rim
    g.set(3, 4, PAL['w'])
    g.set(2, 5, PAL['w'])
    g.set(4, 5, PAL['w'])
    cv.blit(g, 6, 8)
    # the day's advice
    cv.box(6, 37, 21, 78, BROWN, BLACK, inside=False)
    x = 40
    for (r, s, fg) in [
            (8, 'Good morning, stand owner!', YELLOW),
            (10, 'Every play is a run of business', LGREY),
            (11, 'days. Each morning read the', LGREY),
            (12, 'forecast, make your cups and set', LGREY),
            (13, 'your price.', LGREY),
            (15, 'Hot, dry days bring thirsty crowds.', LCYAN),
            (16, 'Rain keeps them all at home.', LCYAN),
            (18, 'You open with $1.00 in the cash box.', LGREY),
            (19, 'Your cash at the end is your score.', WHITE)]:
        cv.text(r, x, s, fg, BLACK)
    cv.blank(4, 1, LAST_COL)
    return cv


# ------------------------------------------------------------------ spz4 --

WOOD, FRAME = BROWN, BROWN


def stand_front(cv):
    """The status screen's left half: the front of the stand, whose dark serving hatch is
    the left window.  The awning, the posts and the counter stay when the play blanks the
    hatch, so a blanked window reads as the stand's dark inside, not as a hole."""
    aw = Pix(38, 8)
    for x in range(38):
        red = (x // 3) % 2 == 0
        for y in range(1, 5):
            aw.set(x, y, PAL['r'] if red else PAL['W'])
        aw.set(x, 0, PAL['R'])
        if x % 3 == 1:                      # the scalloped edge
            aw.set(x, 5, PAL['r'] if red else PAL['W'])
    cv.blit(aw, 1, 1)
    cv.text(4, 2, ' ' * 36, YELLOW, WOOD)
    cv.center(4, 'SPRIZZLE  ICE COLD DRINKS', YELLOW, WOOD, 2, 37)
    for r in range(5, 21):
        cv.put(r, 2, '▐', WOOD, BLACK)
        cv.put(r, 3, ' ', WOOD, WOOD)
        cv.put(r, 38, ' ', WOOD, WOOD)
    cv.put(4, 1, '▐', WOOD, BLACK)
    cv.put(4, 38, ' ', WOOD, WOOD)
    cv.text(21, 1, '▄' * 38, YELLOW, BLACK)
    cv.text(22, 1, ' ' * 38, YELLOW, WOOD)
    keys = [('N', 'day'), ('R', 'redraw'), ('H', 'help'), ('V', 'high'), ('Q', 'quit')]
    c = 1 + (38 - sum(len(k) + 1 + len(w) for k, w in keys) - (len(keys) - 1)) // 2
    for k, w in keys:
        cv.put(22, c, k, YELLOW, WOOD)
        cv.text(22, c + 2, w, WHITE, WOOD)
        c += len(k) + 1 + len(w) + 1


def status_frame(cv):
    """The right half: the weather board over the cash box, hung on the stand's post."""
    f = FRAME
    cv.text(4, 39, '═' * 36 + '╗', f, BLACK)
    for r in range(5, 21):
        cv.put(r, 75, '║', f, BLACK)
    cv.text(11, 39, '═' * 36 + '╣', f, BLACK)
    cv.text(21, 39, '═' * 36 + '╝', f, BLACK)
    cv.center(4, ' WEATHER ', WHITE, BLACK, 39, 74)
    cv.center(11, ' CASH BOX ', WHITE, BLACK, 39, 74)


def spz4():
    """Status screen."""
    cv = Canvas('spz4')
    stand_front(cv)
    status_frame(cv)
    w = word_pix('SPRIZZLE', SMALL, 1, [PAL['Y']] * 5).w
    small_logo(cv, 1, 40 + (41 - w) // 2)
    # inside the hatch: a sign and the day's stock, all above row 17 (the results panel
    # leaves rows 17..20 of the window black, and the blanks cost nothing there)
    cv.text(6, 14, '/      \\', LGREY, BLACK)
    cv.text(7, 12, ' ' * 12, WHITE, RED)
    cv.center(7, 'OPEN', WHITE, RED, 12, 23)
    cv.text(7, 27, '─ since 9 ─', LGREY, BLACK)
    st = Pix(34, 10)
    draw_pitcher(st, 5, 0)
    draw_glass(st, 15, 2)
    draw_glass(st, 21, 2, straw=False)
    draw_glass(st, 27, 2)
    st.rect(1, 8, 32, 9, PAL['y'])
    cv.blit(st, 11, 4)
    cv.center(16, 'Press N to open for the day', LCYAN, BLACK, 4, 37)
    # the weather board: a greeting until the first forecast comes
    cv.center(6, 'The stand is ready to open.', WHITE, BLACK, 39, 74)
    cv.center(8, "Each morning's forecast and", LGREY, BLACK, 39, 74)
    cv.center(9, "each day's weather show here.", LGREY, BLACK, 39, 74)
    # the cash box: labels, dot leaders, brown fields
    lab, dots = YELLOW, BROWN
    cv.text(12, 40, 'Days left', lab, BLACK)
    cv.text(12, 50, ' ' * 6, WHITE, BROWN)
    cv.text(13, 40, 'Cash', lab, BLACK)
    cv.text(13, 45, ' ' * 26, WHITE, BROWN)
    cv.text(15, 40, 'Cost per cup', lab, BLACK)
    cv.text(15, 53, '.' * 6, dots, BLACK)
    cv.text(15, 60, ' ' * 7, WHITE, BROWN)
    # a row of drinks on the shelf
    sh = Pix(34, 8)
    sh.rect(0, 7, 33, 7, PAL['y'])
    draw_pitcher(sh, 3, 0)
    for i, gx in enumerate((13, 18, 23, 28)):
        draw_glass(sh, gx, 2, straw=(i % 2 == 0))
    cv.blit(sh, 16, 40)
    cv.text(20, 44, 'Command (N,R,H,V,Q)', WHITE, BLACK)
    cv.text(20, 64, ' ' * 5, WHITE, BROWN)
    # bubbles rising beside the board
    bubbles(cv, [(20, 77, '∙', CYAN), (18, 78, 'o', LCYAN), (15, 77, '°', CYAN),
                 (12, 80, '∙', LCYAN), (9, 78, 'o', CYAN), (6, 77, '°', LCYAN), (3, 80, 'o', CYAN),
                 (21, 79, '°', LCYAN)])
    cv.field(12, 50, 4, BROWN)
    cv.field(13, 45, 24, BROWN)
    cv.field(15, 60, 5, BROWN)
    cv.field(20, 64, 5, BROWN)
    for r in range(17, 21):
        cv.blank(r, 4, 37)
    return cv


# ------------------------------------------------------------------ spz7 --

def spz7():
    """The forecast, in the right window.  The play writes the numbers left-aligned behind
    a sign blank, two or three digits, so the units stand in the labels and dot leaders run
    up to the fields; nothing follows a number but blue."""
    cv = Canvas('spz7')
    cv.fill(5, 39, 10, 74, WHITE, BLUE)
    cv.text(5, 41, 'MORNING FORECAST', YELLOW, BLUE)
    cv.text(6, 41, '─' * 16, CYAN, BLUE)
    cv.text(7, 41, 'Temperature °F', WHITE, BLUE)
    cv.text(7, 56, '.', LCYAN, BLUE)
    cv.text(9, 41, 'Chance of rain %', WHITE, BLUE)
    cv.text(9, 58, '....', LCYAN, BLUE)
    # a weather vane on its post: says nothing of the day before the numbers do
    ic = Pix(7, 12)
    ic.sprite(0, 0, [
        '...Y...',
        '..YYY..',
        '...W...',
        'RRRWWWW',
        '.RRW.W.',
        '...W...',
        '...W...',
        '...W...',
        '...W...',
        '...W...',
        '..www..',
        '.wwwww.',
    ])
    cv.blit(ic, 5, 68)
    cv.fills_window(5, 39, 10, 74)
    cv.field(7, 57, 4, BLUE)
    cv.field(9, 63, 3, BLUE)
    # the widest numbers leave a blank before the picture
    cv.field(7, 61, 1, BLUE)
    cv.field(9, 66, 2, BLUE)
    return cv


# ------------------------------------------------------------- spz6/spz5 --

def spz6():
    """A dry, sunny day, in the right window (blanked before it shows)."""
    cv = Canvas('spz6')
    p = Pix(36, 12)
    p.rect(0, 0, 35, 11, PAL['b'])
    draw_sun(p, 6.5, 6, 3.4)
    draw_cloud(p, 29, 4, 7, WHITE, LGREY)
    cv.blit(p, 5, 39)
    # a blank column between the sun's right ray and the words, and the words and the cloud
    cv.text(6, 53, 'SUNNY AND DRY!', YELLOW, BLUE)
    cv.text(8, 53, 'Thirsty crowds', WHITE, BLUE)
    cv.text(9, 53, 'lined up for cups.', WHITE, BLUE)
    cv.fills_window(5, 39, 10, 74)
    return cv


def spz5():
    """A rained-out day, in the right window (blanked before it shows)."""
    cv = Canvas('spz5')
    p = Pix(36, 6)
    for cx, rx, ry in ((1, 4.5, 4.5), (8, 4, 5.5), (15, 4.5, 4), (22, 4, 5.8), (29, 4.5, 4.6), (35, 3.5, 5)):
        p.ellipse(cx, 6, rx, ry, PAL['K'])
    p.rect(0, 5, 35, 5, PAL['K'])
    for x in range(36):                 # light on the tops of the clouds
        for y in range(5):
            if p.get(x, y) is not None:
                p.set(x, y, PAL['w'])
                break
    cv.blit(p, 5, 39)
    for r in range(8, 11):
        for c in range(39, 75):
            if (c * 3 + r * 5) % 7 == 0:
                cv.put(r, c, '/', LBLUE if (c + r) % 2 else CYAN, BLACK)
    cv.center(8, ' RAINED OUT! ', WHITE, RED, 39, 74)
    cv.center(9, ' Not one customer came by, ', WHITE, BLACK, 39, 74)
    cv.center(10, ' and the cups cost the same. ', LGREY, BLACK, 39, 74)
    cv.within([(5, 39, 10, 74)])
    return cv


# ------------------------------------------------------------ spz10/spz11 --

PANEL = LGREY


def spz10():
    """How many cups, in the left window rows 5..10."""
    cv = Canvas('spz10')
    cv.fill(5, 4, 10, 37, BLACK, PANEL)
    cv.text(5, 6, 'Affordable cups', BLACK, PANEL)
    cv.text(5, 21, '.', BLUE, PANEL)
    cv.text(6, 4, '─' * 34, BLUE, PANEL)
    cv.text(7, 6, 'Cups left unsold are poured', BLUE, PANEL)
    cv.text(8, 6, 'out at night.', BLUE, PANEL)
    cv.text(9, 6, 'How many cups to make?', BLACK, PANEL)
    cv.put(9, 30, '[', BLUE, PANEL)
    cv.put(9, 37, ']', BLUE, PANEL)
    cv.fills_window(5, 4, 10, 37)
    cv.field(5, 23, 5, PANEL)
    cv.field(9, 31, 6, PANEL)
    return cv


def spz11():
    """The price, in the left window rows 11..16."""
    cv = Canvas('spz11')
    cv.fill(11, 4, 16, 37, BLACK, PANEL)
    cv.text(11, 4, '─' * 34, BLUE, PANEL)
    cv.text(12, 6, 'What will you charge per cup?', BLACK, PANEL)
    cv.text(13, 6, 'In dollars: .15 is 15 cents.', BLUE, PANEL)
    cv.text(15, 6, 'Price per cup', BLACK, PANEL)
    cv.put(15, 20, '[', BLUE, PANEL)
    cv.put(15, 28, ']', BLUE, PANEL)
    cv.fills_window(11, 4, 16, 37)
    cv.field(15, 21, 7, PANEL)
    return cv


# ------------------------------------------------------------------ spz8 --

def spz8():
    """The day's results: a till receipt in the stand's dark hatch (left window rows 5..20,
    black before it shows).  The figures start where the play writes them, so the labels
    line up on the left and dot leaders run up to each figure."""
    cv = Canvas('spz8')
    cv.text(5, 5, ' ' * 32, YELLOW, RED)
    cv.center(5, "THE DAY'S TAKINGS", YELLOW, RED, 5, 36)
    cv.fill(6, 5, 18, 36, BLACK, PANEL)
    ledger = [(8, 'Cups made', 19), (9, 'Cups sold', 19), (11, 'Expenses', 16),
              (12, 'Income', 18), (14, 'Profit', 13)]
    for r, label, col in ledger:
        cv.text(r, 6, label, BLACK, PANEL)
        lead = col - 1 - (6 + len(label) + 1)
        if lead > 0:
            cv.text(r, 6 + len(label) + 1, '.' * lead, BLUE, PANEL)
    cv.text(13, 6, '─' * 30, BLACK, PANEL)
    cv.text(16, 6, 'A profit goes into the cash', BLUE, PANEL)
    cv.text(17, 6, 'box; a loss comes out of it.', BLUE, PANEL)
    for i, c in enumerate(range(5, 37)):  # the torn edge of the receipt
        cv.put(19, c, '▀', PANEL, BLACK)
        if i % 2:
            cv.put(19, c, ' ', PANEL, BLACK)
    cv.within([(5, 4, 20, 37)])
    cv.field(8, 19, 16, PANEL)
    cv.field(9, 19, 16, PANEL)
    cv.field(11, 16, 16, PANEL)
    cv.field(12, 18, 16, PANEL)
    cv.field(14, 13, 16, PANEL)
    return cv


# ------------------------------------------------------- spz12/13/14 --

def notice(name, headline, lines, icon):
    cv = Canvas(name)
    cv.fill(5, 4, 10, 37, WHITE, RED)
    cv.text(5, 4, ' ' * 34, YELLOW, BLACK)
    cv.center(5, headline, YELLOW, BLACK, 4, 37)
    for i, (s, fg) in enumerate(lines):
        cv.text(7 + i, 15, s, fg, RED)
    ic = Pix(8, 8)
    icon(ic)
    cv.blit(ic, 7, 5)
    cv.fills_window(5, 4, 10, 37)
    return cv


def icon_sugar(p):
    """Three sugar cubes."""
    p.sprite(0, 0, [
        '..WWWw..',
        '..WWWw..',
        '..wwww..',
        'WWWwWWWw',
        'WWWwWWWw',
        'wwwwwwww',
    ])


def icon_cups(p):
    """A striped paper cup."""
    p.sprite(0, 0, [
        'WWWWWWWW',
        'WWWWWWWW',
        '.RRRRRR.',
        '.RRRRRR.',
        '.WWWWWW.',
        '..WWWW..',
        '..WWWW..',
        '..wwww..',
    ])


def icon_lemon(p):
    p.sprite(0, 0, [
        '.....gg.',
        '....gg..',
        '.YYYYYY.',
        'YYYYYYYY',
        'YYYYYYYY',
        '.YYYYYY.',
        '...yy...',
    ])


def spz12():
    return notice('spz12', 'NEWS: SUGAR PRICES UP', [
        ('The sugar mill has', WHITE),
        ('raised its prices.', WHITE),
        ('Cost per cup +1 cent', YELLOW),
    ], icon_sugar)


def spz13():
    return notice('spz13', 'NEWS: CUP SHORTAGE', [
        ('Paper cups are short', WHITE),
        ('all over town.', WHITE),
        ('Cost per cup +2 cents', YELLOW),
    ], icon_cups)


def spz14():
    return notice('spz14', 'NEWS: LEMONS SCARCE', [
        ('A cold snap spoiled', WHITE),
        ('the lemon crop.', WHITE),
        ('Cost per cup +1 cent', YELLOW),
    ], icon_lemon)


# ----------------------------------------------------------------- spz18 --

def help_panel(cv, r1, c1, r2, c2, title, lines):
    """A cyan box with its title in the top line and (row, text, colour) lines inside."""
    cv.box(r1, c1, r2, c2, CYAN, BLACK)
    cv.text(r1, c1 + 2, title, WHITE, BLACK)
    for r, s, fg in lines:
        cv.text(r, c1 + 2, s, fg, BLACK)


def spz18():
    """Help."""
    cv = Canvas('spz18')
    w = small_logo(cv, 1, 3)
    small_logo(cv, 1, 3 + w + 2, word='HELP', colors=('W',) * 5)
    cv.text(3, 64, 'for stand owners', LCYAN, BLACK)
    help_panel(cv, 4, 2, 11, 36, ' COMMANDS ', [])
    cmds = [('N', 'play a business day'), ('R', 'redraw the status screen'),
            ('H', 'show this help'), ('V', 'view the all-time high score'),
            ('Q', 'quit and record your score')]
    for i, (k, s) in enumerate(cmds):
        cv.text(5 + i, 4, k, YELLOW, BLACK)
        cv.text(5 + i, 6, s, LGREY, BLACK)
    cv.text(10, 4, 'Type the letter at the prompt.', CYAN, BLACK)
    help_panel(cv, 4, 38, 11, 78, ' THE WEATHER ', [
        (5, 'Each morning brings a forecast: the', LGREY),
        (6, 'temperature and the chance of rain.', LGREY),
        (8, 'Hotter days sell more cups.', YELLOW),
        (9, 'A rained-out day sells nothing, but', LCYAN),
        (10, 'the cups you made still cost you.', LCYAN)])
    help_panel(cv, 12, 2, 19, 36, ' THE PRICE ', [
        (13, 'Type it in dollars: .15 is', LGREY),
        (14, '15 cents a cup.', LGREY),
        (16, 'The higher you go above the', YELLOW),
        (17, 'cost, the fewer cups sell.', YELLOW),
        (18, 'Over 50 cents nobody buys!', LRED)])
    help_panel(cv, 12, 38, 19, 78, ' THE MONEY ', [
        (13, 'You start with $1.00 in cash.', LGREY),
        (14, 'A cup costs 2 cents to make at first,', LGREY),
        (15, 'and the cost may rise as you go.', LGREY),
        (17, 'Your cash at the end is your score.', YELLOW),
        (18, 'Run out of money and you are busted!', LRED)])
    cv.center(21, 'Make 0 cups up to what your cash can pay for.  Price: $0 to $100.', LCYAN, BLACK)
    return cv


# ----------------------------------------------------------------- SPZ17 --

def spz17():
    """The all-time high score frame."""
    cv = Canvas('SPZ17')
    logo = word_pix('HIGH SCORE', BIG, 1, [PAL['Y']] * 7, PAL['r'])
    cv.blit(logo, 1, 1 + (LAST_COL - logo.w) // 2)
    cv.center(5, '-  the all-time best run of any stand in town  -', LCYAN, BLACK)
    # the frame
    cv.box(8, 17, 19, 66, BROWN, BLACK, double=True, inside=False)
    cv.text(8, 19, ' HALL OF FAME ', YELLOW, BLACK)
    cv.text(11, 20, 'Held by:', YELLOW, BLACK)
    cv.text(14, 20, 'Amount:', YELLOW, BLACK)
    cv.text(17, 20, 'Set on:', YELLOW, BLACK)
    for r in (12, 15, 18):
        cv.text(r, 30, '─' * 34, BROWN, BLACK)
    # a trophy on the left
    t = Pix(12, 22)
    t.sprite(0, 0, [
        '............',
        '.YYYYYYYYYY.',
        'Y.YYYYYYYY.Y',
        'Y.YYYYYYYY.Y',
        'Y.YwYYYYYY.Y',
        '.YYwYYYYYYY.',
        '..YYYYYYYY..',
        '...YYYYYY...',
        '....YYYY....',
        '.....YY.....',
        '.....YY.....',
        '.....yy.....',
        '....yyyy....',
        '..yyyyyyyy..',
        '..yyyyyyyy..',
        '..wwwwwwww..',
    ])
    cv.blit(t, 9, 3)
    # a glass on the right, raised in a toast
    g = Pix(10, 22)
    g.sprite(0, 0, [
        '......R...',
        '.....R....',
        '..W.r..W..',
        '..W.r..W..',
        '..WYrYYW..',
        '..WYYwYW..',
        '..WYYYYW..',
        '..WwYYYW..',
        '..WYYYYW..',
        '..WYYYYW..',
        '...WWWW...',
        '....WW....',
        '....WW....',
        '....WW....',
        '...wwww...',
        '..wwwwww..',
    ])
    cv.blit(g, 9, 69)
    cv.center(21, 'Finish a play with more cash to take the title.', LCYAN, BLACK)
    for r in (11, 14, 17):
        cv.blank(r, 30, 64)
    return cv


# ---------------------------------------------------------- spz15/spz16 --

def dusk_scene(W, H, night=False):
    """The street at the end of the day: sky, the sun going down (or the moon), the hills,
    and the stand with its shutter down on the right."""
    p = Pix(W, H)
    bands = [PAL['b']] * H if night else [PAL['r']] * 3 + [PAL['R']] * 3 + [PAL['y']] * 3 + \
        [PAL['Y']] * H
    for y in range(H):
        p.rect(0, y, W - 1, y, bands[y])
    if night:
        p.disc(12, 4, 2.6, PAL['W'])
        p.disc(13.4, 3.4, 2.2, PAL['b'])
        for (x, y) in ((25, 2), (33, 5), (41, 1), (52, 4), (4, 8), (60, 2), (70, 6), (19, 7)):
            p.set(x, y, PAL['W'])
    else:
        p.disc(16, H - 5, 4.6, PAL['Y'])
    p.ellipse(20, H - 1, 26, 4, PAL['g'])
    p.ellipse(64, H, 30, 4, PAL['g'])
    p.rect(0, H - 2, W - 1, H - 1, PAL['g'])
    # the stand, shutter down
    sx, sw, top = W - 24, 18, H - 12
    for x in range(sx, sx + sw):
        for y in range(top, top + 3):
            p.set(x, y, PAL['r'] if ((x - sx) // 3) % 2 == 0 else PAL['W'])
    p.rect(sx + 1, top + 3, sx + sw - 2, H - 3, PAL['y'])
    for y in range(top + 4, H - 3, 2):
        p.rect(sx + 1, y, sx + sw - 2, y, PAL['r'])
    return p


def spz15():
    """The end of a play: framed around the play's checking lines (rows 1..5), the final cash
    the play writes at row 11 and its question on row 15."""
    cv = Canvas('spz15')
    left, right = Pix(16, 10), Pix(16, 10)
    draw_pitcher(left, 4, 1)
    draw_glass(right, 3, 3)
    draw_glass(right, 9, 3, straw=False)
    cv.blit(left, 1, 1)
    cv.blit(right, 1, 65)
    bubbles(cv, [(1, 14, '°', LCYAN), (3, 16, 'o', CYAN), (2, 66, '∙', LCYAN), (4, 79, '°', CYAN)])
    cv.text(7, 1, '═' * 80, BROWN, BLACK)
    cv.center(7, ' CLOSING TIME ', YELLOW, BLACK)
    cv.box(8, 24, 13, 57, BROWN, BLACK, double=True, inside=False)
    cv.center(9, 'YOUR FINAL CASH', YELLOW, BLACK, 25, 56)
    cv.center(12, 'is your score', LCYAN, BLACK, 25, 56)
    cv.blit(dusk_scene(80, 12), 17, 1)
    for r in (1, 2, 3, 5):
        cv.blank(r, 20, 61)
    cv.blank(11, 25, 56)
    cv.blank(15, 17, 64)
    return cv


def spz16():
    """The stand closed at night: under the farewell (rows 2 and 4) and the refusals and
    the bust (row 1)."""
    cv = Canvas('spz16')
    bubbles(cv, [(1, 3, '°', LCYAN), (3, 6, 'o', CYAN), (2, 77, '∙', LCYAN), (4, 74, '°', CYAN)])
    cv.text(7, 1, '═' * 80, BROWN, BLACK)
    cv.blit(dusk_scene(80, 26, night=True), 10, 1)
    cv.text(19, 62, ' CLOSED ', WHITE, RED)
    for r in range(1, 6):
        cv.blank(r, 9, 72)
    return cv


# ------------------------------------------------------------------ spz9 --

def spz9():
    """Shown over the top-ten bulletin (title and date on rows 1 and 2, double lines on rows
    3 and 14 from column 1 to 79, the ten ranks between): closes the lines into a box to
    column 80 and fills the empty lower half with the winners' podium."""
    cv = Canvas('spz9')
    f = YELLOW
    cv.put(3, 1, '╔', f, BLACK)
    cv.put(3, 80, '╗', f, BLACK)
    cv.put(14, 1, '╚', f, BLACK)
    cv.put(14, 80, '╝', f, BLACK)
    for r in range(4, 14):
        cv.put(r, 1, '║', f, BLACK)
        cv.put(r, 80, '║', f, BLACK)
    p = Pix(40, 14)
    p.sprite(16, 0, [
        '.YYYYYY.',
        'YYYYYYYY',
        '.YYYYYY.',
        '..YYYY..',
        '...YY...',
        '..yyyy..',
    ])
    p.rect(14, 6, 25, 13, PAL['y'])      # 1st
    p.rect(2, 8, 13, 13, PAL['w'])       # 2nd
    p.rect(26, 10, 37, 13, PAL['r'])     # 3rd
    cv.blit(p, 15, 21)
    cv.text(20, 38, ' 1 ', BLACK, BROWN)
    cv.text(20, 27, ' 2 ', BLACK, LGREY)
    cv.text(21, 51, ' 3 ', WHITE, RED)
    bubbles(cv, [(16, 8, '°', LCYAN), (18, 12, 'o', CYAN), (20, 6, '∙', LCYAN),
                 (16, 72, 'o', CYAN), (18, 68, '°', LCYAN), (20, 75, '∙', CYAN)])
    cv.center(22, 'The best stands of the month.  Beat the lowest to get on the board!',
              LCYAN, BLACK)
    return cv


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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = [a for a in sys.argv[1:] if a != '-v']
    out = args[0] if args else os.path.join(here, '..', 'screens')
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


if __name__ == '__main__':
    main()
