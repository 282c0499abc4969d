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

Standard library only.

The parts, in the order a screen is made: palette (sizes and colours), canvas (pixels,
cells, the encoding and its checks), fonts, pieces (shared drawings), then the screens by
when the door shows them (opening, day, notices, closing), and screens, which lists them
and writes the files.
"""
