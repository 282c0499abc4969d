"""The screens before the first day: the title and the plays of the day."""

from .palette import *  # noqa: F401,F403 (the colour names every screen uses)
from .canvas import *  # noqa: F401,F403
from .fonts import *  # noqa: F401,F403
from .pieces import *  # noqa: F401,F403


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
