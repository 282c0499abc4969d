#!/usr/bin/env python3
"""Draws Sprizzle's screen files (screens/*.dat); the drawing is in scripts/draw_screens/.

Usage: scripts/draw-screens.py [-v] [output-directory]   (default: screens/)
Standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from draw_screens.screens import main  # noqa: E402

if __name__ == '__main__':
    main(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'screens'))
