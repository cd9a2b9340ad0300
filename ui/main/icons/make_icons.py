#!/usr/bin/env python3
"""Draws the main window's 32 x 32 pictures and writes them as XPM files beside this script.

Run it by hand after changing a drawing; the build uses the XPM files it wrote:
    python3 ui/main/icons/make_icons.py

The drawings are made on a 32-unit grid; a canvas of another size draws the same shapes
scaled, which is how the desktop icons of larger sizes are drawn (packaging/make_desktop_icons.py).
"""
import math
import os

SIZE = 32
HERE = os.path.dirname(os.path.abspath(__file__))

# The 16-colour palette, and a few further shades for the 256-colour source picture.
COLOURS = {
    " ": None,  # transparent: the button face shows through
    "k": "#000000", "n": "#000080", "g": "#008000", "t": "#008080",
    "m": "#800000", "p": "#800080", "o": "#808000", "s": "#C0C0C0",
    "d": "#808080", "b": "#0000FF", "l": "#00FF00", "c": "#00FFFF",
    "r": "#FF0000", "M": "#FF00FF", "y": "#FFFF00", "w": "#FFFFFF",
    # 256-colour shades
    "1": "#5A3A1E", "2": "#8B5A2B", "3": "#B07840", "4": "#F4F0E0", "5": "#D8D0B8",
    "6": "#6070A0",
}


class Canvas:
    """A square of size pixels on which shapes are given in units of a 32-pixel grid."""

    def __init__(self, fill=" ", size=SIZE):
        self.size = size
        self.k = size / SIZE
        self.px = [[fill] * size for _ in range(size)]

    def set(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def rect(self, x1, y1, x2, y2, c):
        k = self.k
        for y in range(int(y1 * k), int((y2 + 1) * k)):
            for x in range(int(x1 * k), int((x2 + 1) * k)):
                self.set(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c, inner=0.0, keep=lambda x, y: True):
        """Fills the ring between the ellipse (rx, ry) and its copy scaled by inner."""
        k = self.k
        for y in range(self.size):
            for x in range(self.size):
                dx, dy = (x + 0.5 - cx * k) / (rx * k), (y + 0.5 - cy * k) / (ry * k)
                d = math.hypot(dx, dy)
                if inner <= d <= 1.0 and keep(x / k, y / k):
                    self.set(x, y, c)

    def line(self, x1, y1, x2, y2, c, width=1):
        k = self.k
        x1, y1, x2, y2 = x1 * k, y1 * k, x2 * k, y2 * k
        width = max(1, int(round(width * k)))
        steps = int(max(abs(x2 - x1), abs(y2 - y1)) * 4) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x1 + (x2 - x1) * t, y1 + (y2 - y1) * t
            for wy in range(width):
                for wx in range(width):
                    self.set(int(round(x)) + wx - width // 2, int(round(y)) + wy - width // 2, c)

    def polygon(self, points, c):
        k = self.k
        for y in range(self.size):
            for x in range(self.size):
                if inside(points, (x + 0.5) / k, (y + 0.5) / k):
                    self.set(x, y, c)

    def write(self, name, variable):
        used = sorted({c for row in self.px for c in row})
        lines = ["/* XPM */", f"static const char* const {variable}[] = {{",
                 f'"{self.size} {self.size} {len(used)} 1",']
        for c in used:
            value = COLOURS[c]
            lines.append(f'"{c} c {value if value else "None"}",')
        for i, row in enumerate(self.px):
            lines.append('"' + "".join(row) + '"' + ("," if i < self.size - 1 else ""))
        lines.append("};")
        with open(os.path.join(HERE, name), "w", encoding="ascii") as f:
            f.write("\n".join(lines) + "\n")


def inside(points, x, y):
    result = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


def nucleon(cv, cx, cy, body, light):
    cv.ellipse(cx, cy, 6.2, 6.2, "k")
    cv.ellipse(cx, cy, 5.2, 5.2, body)
    cv.ellipse(cx - 2, cy - 2, 1.8, 1.8, light)


def helium_nucleus(cv, dx=0, dy=0):
    # Two protons (red) and two neutrons (grey), packed; the back pair first.
    nucleon(cv, 20 + dx, 11 + dy, "d", "s")
    nucleon(cv, 11 + dx, 12 + dy, "r", "w")
    nucleon(cv, 21 + dx, 20 + dy, "r", "w")
    nucleon(cv, 12 + dx, 21 + dy, "d", "s")


def go_picture():
    cv = Canvas()
    for shadow, colour in ((1, "k"), (0, "y")):
        ox = oy = shadow
        # G: an open ring with a bar into its middle
        cv.ellipse(8.5 + ox, 16 + oy, 7, 9, colour, inner=0.58,
                   keep=lambda x, y, ox=ox, oy=oy: not (x > 10 + ox and 9 + oy < y < 16 + oy))
        cv.rect(9 + ox, 15 + oy, 15 + ox, 17 + oy, colour)
        cv.rect(13 + ox, 15 + oy, 15 + ox, 23 + oy, colour)
        # O: a closed ring
        cv.ellipse(24 + ox, 16 + oy, 6.5, 9, colour, inner=0.55)
    return cv


def exit_picture():
    cv = Canvas()
    cv.rect(4, 3, 19, 29, "k")        # door frame
    cv.rect(5, 4, 18, 28, "w")        # the open doorway, light outside
    cv.polygon([(5, 4), (11, 7), (11, 31), (5, 28)], "m")  # the door, swung open
    cv.line(5, 4, 11, 7, "k")
    cv.line(11, 7, 11, 31, "k")
    cv.set(9, 18, "y")
    cv.rect(2, 29, 22, 30, "k")       # threshold
    # the arrow out of the door
    cv.rect(13, 15, 24, 18, "r")
    cv.polygon([(23, 10), (31, 16.5), (23, 23)], "r")
    return cv


def source_picture():
    cv = Canvas()
    # an open book seen from above: brown covers, two cream pages with lines of text
    cv.polygon([(1, 9), (15.5, 12), (15.5, 29), (1, 26)], "1")
    cv.polygon([(30.5, 9), (16.5, 12), (16.5, 29), (30.5, 26)], "1")
    cv.polygon([(2, 7), (15.5, 10), (15.5, 27), (2, 24)], "4")
    cv.polygon([(30, 7), (16.5, 10), (16.5, 27), (30, 24)], "5")
    cv.line(16, 10, 16, 28, "2")
    for i in range(5):
        y = 12 + i * 2.6
        cv.line(4, int(y), 13, int(y + 2.2), "6")
        cv.line(19, int(y + 2.2), 28, int(y), "6")
    cv.line(2, 7, 15, 10, "3")
    cv.line(17, 10, 30, 7, "3")
    return cv


def alpha_picture():
    cv = Canvas()
    helium_nucleus(cv)
    return cv


def window_icon(size=SIZE):
    cv = Canvas("n", size)
    for y, x0 in ((9, 1), (15, 0), (21, 2)):      # its flight, from the left
        cv.line(x0, y, x0 + 7, y, "y")
    helium_nucleus(cv, dx=4, dy=0)
    return cv


if __name__ == "__main__":
    go_picture().write("go.xpm", "go_xpm")
    exit_picture().write("exit.xpm", "exit_xpm")
    source_picture().write("source.xpm", "source_xpm")
    alpha_picture().write("alpha.xpm", "alpha_xpm")
    window_icon().write("window_icon.xpm", "window_icon_xpm")
