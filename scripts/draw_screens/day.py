"""The status screen and what a day shows in its windows: forecast, weather, the two
questions and the results."""

from .palette import *  # noqa: F401,F403 (the colour names every screen uses)
from .canvas import *  # noqa: F401,F403
from .fonts import *  # noqa: F401,F403
from .pieces import *  # noqa: F401,F403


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
