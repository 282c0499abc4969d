"""The screen's size, the PC colour numbers and the letters pixel art is written in."""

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
