"""Help, the all-time high score, the end of a play, the closed stand and the top-ten
frame."""

from .palette import *  # noqa: F401,F403 (the colour names every screen uses)
from .canvas import *  # noqa: F401,F403
from .fonts import *  # noqa: F401,F403
from .pieces import *  # noqa: F401,F403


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
