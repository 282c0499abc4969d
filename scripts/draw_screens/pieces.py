"""The drawings several screens share: sun, cloud, stand, pitcher, glass, logo."""

from .palette import *  # noqa: F401,F403 (the colour names every screen uses)
from .canvas import *  # noqa: F401,F403
from .fonts import *  # noqa: F401,F403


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
