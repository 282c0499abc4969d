"""The news notices of price rises, in the left window."""

from .palette import *  # noqa: F401,F403 (the colour names every screen uses)
from .canvas import *  # noqa: F401,F403
from .fonts import *  # noqa: F401,F403
from .pieces import *  # noqa: F401,F403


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
