#!/usr/bin/python3
"""Draws the pictures of Almarion's windows into resources/images/ and the program's icon for
the desktop's theme into resources/icons/hicolor/ (PNGs of every theme size and an SVG).

Every picture is drawn here from simple shapes, so the artwork is the program's own and can
be redrawn at will:  python3 resources/tools/draw_artwork.py  (needs Debian's python3-pil and
fonts-liberation). The colour pictures are drawn eight times larger and scaled down, which
smooths their edges; the hand cursor is drawn pixel by pixel, as a cursor must be crisp.
"""

from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

OUT = Path(__file__).resolve().parent.parent / "images"
ICONS = Path(__file__).resolve().parent.parent / "icons" / "hicolor"
APP_ID = "org.example.Almarion"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
FONTS = Path("/usr/share/fonts/truetype/liberation")
SCALE = 8

# A calm blue palette around the title colour and the calendar's blue text.
TITLE = (210, 222, 230, 255)  # the title colour of the windows
BLUE = (0, 0, 205, 255)  # the calendar's blue text colour
MID = (70, 110, 175, 255)
DARK = (24, 40, 92, 255)
PALE = (236, 242, 247, 255)
WHITE = (255, 255, 255, 255)
RED = (200, 32, 32, 255)
GREY = (140, 146, 152, 255)
GREEN = (38, 150, 62, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    """A picture of w x h pixels, drawn in pixel units on a SCALE times larger image."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.image = Image.new("RGBA", (w * SCALE, h * SCALE), CLEAR)
        self.draw = ImageDraw.Draw(self.image)

    @staticmethod
    def _p(values):
        return [round(v * SCALE) for v in values]

    def rect(self, box, fill=None, outline=None, width=1.0, radius=0.0):
        self.draw.rounded_rectangle(self._p(box), radius=radius * SCALE, fill=fill,
                                    outline=outline, width=round(width * SCALE))

    def ellipse(self, box, fill=None, outline=None, width=1.0):
        self.draw.ellipse(self._p(box), fill=fill, outline=outline, width=round(width * SCALE))

    def polygon(self, points, fill=None):
        self.draw.polygon([tuple(self._p(p)) for p in points], fill=fill)

    def line(self, points, fill, width=1.0):
        self.draw.line([tuple(self._p(p)) for p in points], fill=fill, width=round(width * SCALE),
                       joint="curve")

    def text(self, centre, text, size, fill, font="LiberationSans-Bold.ttf"):
        face = ImageFont.truetype(str(FONTS / font), round(size * SCALE))
        self.draw.text(tuple(self._p(centre)), text, font=face, fill=fill, anchor="mm")

    def save(self, name):
        small = self.image.resize((self.w, self.h), Image.LANCZOS)
        small.save(OUT / name, optimize=True)


class SvgCanvas:
    """The same drawing calls as Canvas, written as SVG shapes in a w x h view box."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.shapes = []

    @staticmethod
    def _paint(fill, outline, width):
        def colour(c):
            return "#%02x%02x%02x" % c[:3]
        paint = 'fill="%s"' % (colour(fill) if fill else "none")
        if outline:
            paint += ' stroke="%s" stroke-width="%.3f"' % (colour(outline), width)
        return paint

    def rect(self, box, fill=None, outline=None, width=1.0, radius=0.0):
        # Canvas draws outlines inside the box; an SVG stroke is centred on the edge.
        inset = width / 2 if outline else 0.0
        x0, y0, x1, y1 = box[0] + inset, box[1] + inset, box[2] - inset, box[3] - inset
        self.shapes.append('<rect x="%.3f" y="%.3f" width="%.3f" height="%.3f" rx="%.3f" %s/>' % (
            x0, y0, x1 - x0, y1 - y0, max(0.0, radius - inset), self._paint(fill, outline, width)))

    def ellipse(self, box, fill=None, outline=None, width=1.0):
        inset = width / 2 if outline else 0.0
        x0, y0, x1, y1 = box[0] + inset, box[1] + inset, box[2] - inset, box[3] - inset
        self.shapes.append('<ellipse cx="%.3f" cy="%.3f" rx="%.3f" ry="%.3f" %s/>' % (
            (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2,
            self._paint(fill, outline, width)))

    def save(self, path):
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text('<?xml version="1.0" encoding="UTF-8"?>\n'
                        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
                        'viewBox="0 0 %d %d">\n  %s\n</svg>\n'
                        % (self.w, self.h, self.w, self.h, "\n  ".join(self.shapes)))


def calendar_page(c, x0, y0, x1, y1, rows, cols, moon=True, hole=True, line=1.0):
    """A wall-calendar page: blue heading with a crescent moon, a grid of days, one red."""
    w, h = x1 - x0, y1 - y0
    radius = w * 0.09
    head = y0 + h * 0.27
    c.rect((x0, y0, x1, y1), fill=WHITE, outline=DARK, width=line, radius=radius)
    c.rect((x0 + line / 2, y0 + line / 2, x1 - line / 2, head), fill=BLUE, radius=radius)
    c.rect((x0 + line / 2, head - radius, x1 - line / 2, head), fill=BLUE)
    c.rect((x0, y0, x1, y1), outline=DARK, width=line, radius=radius)
    if hole:  # the hanging hole that every printed month has
        r = w * 0.05
        cx = (x0 + x1) / 2
        cy = y0 + (head - y0) * 0.36
        c.ellipse((cx - r, cy - r, cx + r, cy + r), fill=TITLE, outline=DARK, width=line * 0.6)
    if moon:
        r = (head - y0) * 0.3
        cx, cy = x1 - w * 0.2, y0 + (head - y0) * 0.52
        c.ellipse((cx - r, cy - r, cx + r, cy + r), fill=WHITE)
        c.ellipse((cx - r * 0.45, cy - r * 1.1, cx + r * 1.55, cy + r * 0.9), fill=BLUE)
    gx0, gy0 = x0 + w * 0.1, head + (y1 - head) * 0.12
    gx1, gy1 = x1 - w * 0.1, y1 - (y1 - head) * 0.12
    cw, ch = (gx1 - gx0) / cols, (gy1 - gy0) / rows
    for r in range(rows):
        for k in range(cols):
            colour = RED if k == cols - 1 else (MID if (r, k) == (0, 0) else TITLE)
            pad = min(cw, ch) * 0.14
            c.rect((gx0 + k * cw + pad, gy0 + r * ch + pad,
                    gx0 + (k + 1) * cw - pad, gy0 + (r + 1) * ch - pad),
                   fill=colour, radius=min(cw, ch) * 0.12)


def program_icon(size, name):
    c = Canvas(size, size)
    u = size / 64
    calendar_page(c, 5 * u, 5 * u, 59 * u, 60 * u, rows=3 if size >= 48 else 2,
                  cols=5 if size >= 48 else 4, line=max(1.0, 1.6 * u))
    c.save(name)


def theme_icons():
    """The program's icon in the desktop's hicolor theme: one PNG per size and the SVG."""
    for size in ICON_SIZES:
        folder = ICONS / ("%dx%d" % (size, size)) / "apps"
        folder.mkdir(parents=True, exist_ok=True)
        c = Canvas(size, size)
        u = size / 64
        calendar_page(c, 5 * u, 5 * u, 59 * u, 60 * u, rows=3 if size >= 48 else 2,
                      cols=5 if size >= 48 else 4, line=max(1.0, 1.6 * u))
        c.image.resize((size, size), Image.LANCZOS).save(folder / (APP_ID + ".png"),
                                                          optimize=True)
    svg = SvgCanvas(64, 64)
    calendar_page(svg, 5, 5, 59, 60, rows=3, cols=5, line=1.6)
    svg.save(ICONS / "scalable" / "apps" / (APP_ID + ".svg"))


def logo():
    c = Canvas(75, 73)
    c.ellipse((2, 2, 73, 71), fill=TITLE)
    calendar_page(c, 14, 10, 61, 62, rows=4, cols=5, line=1.4)
    c.save("logo.png")


def small_calendars():
    """Two calendar pages, one behind the other: the year of months."""
    c = Canvas(54, 36)
    calendar_page(c, 17, 1.5, 51, 33, rows=3, cols=5, moon=False, hole=False, line=1.0)
    calendar_page(c, 3, 4, 37, 35, rows=3, cols=5, moon=True, hole=True, line=1.0)
    c.save("image2.png")


def palette():
    """A painter's palette with the text colours: black, red and blue."""
    c = Canvas(20, 20)

    def body(inset):
        mask = Image.new("L", c.image.size, 0)
        draw = ImageDraw.Draw(mask)
        draw.ellipse(c._p((0.8 + inset, 2.2 + inset, 19.2 - inset, 17.8 - inset)), fill=255)
        r = 3.0 + inset  # the notch
        draw.ellipse(c._p((18.4 - r, 14.6 - r, 18.4 + r, 14.6 + r)), fill=0)
        return mask

    c.image.paste(DARK, (0, 0), body(0.0))
    c.image.paste(PALE, (0, 0), body(1.0))
    c.ellipse((10.4, 10.4, 14.6, 14.6), fill=DARK)  # the thumb hole
    c.ellipse((11.4, 11.4, 13.6, 13.6), fill=CLEAR)
    for (x, y), colour in zip([(5.0, 10.0), (7.6, 6.0), (12.4, 5.6)],
                              [(20, 20, 20, 255), RED, BLUE]):
        c.ellipse((x - 1.9, y - 1.9, x + 1.9, y + 1.9), fill=colour)
    c.save("image5.png")


def pdf_document():
    c = Canvas(48, 48)
    fold = 11
    x0, y0, x1, y1 = 8, 3, 40, 45
    c.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], fill=DARK)
    c.polygon([(x0 + 1.3, y0 + 1.3), (x1 - fold - 0.5, y0 + 1.3), (x1 - 1.3, y0 + fold + 0.5),
               (x1 - 1.3, y1 - 1.3), (x0 + 1.3, y1 - 1.3)], fill=WHITE)
    c.polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], fill=TITLE)
    c.line([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], fill=DARK, width=1.2)
    for i, length in enumerate([18, 22, 20]):
        y = 12 + i * 4.5
        c.line([(x0 + 5, y), (x0 + 5 + length * (0.8 if i == 0 else 1.0), y)], fill=TITLE,
               width=2)
    c.rect((3, 27, 37, 40), fill=BLUE, radius=2.5)
    c.text((20, 33.8), "PDF", 11, WHITE)
    c.save("image6.png")


def printer():
    c = Canvas(32, 32)
    c.rect((9, 2, 23, 13), fill=WHITE, outline=DARK, width=1.0)  # the sheet going in
    for y in (6, 9):
        c.line([(12, y), (20, y)], fill=TITLE, width=1.2)
    c.rect((2, 11, 30, 24), fill=MID, outline=DARK, width=1.0, radius=3)
    c.rect((5, 14, 9, 16), fill=(110, 220, 120, 255), radius=0.8)  # the power light
    c.rect((7, 19, 25, 30), fill=WHITE, outline=DARK, width=1.0)  # the printed sheet
    for y in (23, 26):
        c.line([(10, y), (22, y)], fill=BLUE, width=1.2)
    c.rect((5, 19, 27, 21), fill=DARK, radius=0.8)  # the paper slot
    c.save("image3.png")


def tick(colour, edge, name):
    c = Canvas(16, 16)
    points = [(2.5, 8.5), (6.5, 12.5), (13.5, 3.5)]
    c.line(points, fill=edge, width=4.2)
    c.line(points, fill=colour, width=2.4)
    c.save(name)


def round_symbol(symbol, size, name, dy=0.0):
    c = Canvas(32, 32)
    c.ellipse((1, 1, 31, 31), fill=DARK)
    c.ellipse((2.2, 2.2, 29.8, 29.8), fill=BLUE)
    c.ellipse((6, 3.5, 26, 15), fill=(60, 60, 225, 255))  # a soft light on top
    c.ellipse((2.2, 2.2, 29.8, 29.8), outline=(120, 140, 235, 255), width=0.8)
    c.text((16, 16.5 + dy), symbol, size, WHITE)
    c.save(name)


def information():
    c = Canvas(32, 32)
    c.ellipse((1, 1, 31, 31), fill=DARK)
    c.ellipse((2.2, 2.2, 29.8, 29.8), fill=BLUE)
    c.ellipse((6, 3.5, 26, 15), fill=(60, 60, 225, 255))
    c.ellipse((2.2, 2.2, 29.8, 29.8), outline=(120, 140, 235, 255), width=0.8)
    c.ellipse((13.7, 6.2, 18.3, 10.8), fill=WHITE)  # the dot of the "i"
    c.rect((14, 13, 18, 25), fill=WHITE, radius=0.6)
    c.rect((12, 13, 18, 15), fill=WHITE, radius=0.5)
    c.rect((12, 23.5, 20, 25.5), fill=WHITE, radius=0.5)
    c.save("info.png")


def mail():
    c = Canvas(16, 16)
    c.rect((1, 3, 15, 13), fill=WHITE, outline=DARK, width=1.0, radius=1)
    c.line([(1.8, 4), (8, 9), (14.2, 4)], fill=MID, width=1.1)
    c.line([(1.8, 12.3), (6, 8), (1.8, 12.3)], fill=TITLE, width=0.9)
    c.line([(14.2, 12.3), (10, 8)], fill=TITLE, width=0.9)
    c.save("mail.png")


def banner():
    w, h = 147, 26
    c = Canvas(w, h)
    c.rect((0.5, 0.5, w - 0.5, h - 0.5), fill=DARK, radius=5)
    # A gentle gradient from the calendar's blue to a lighter blue.
    steps = 40
    for i in range(steps):
        t = i / (steps - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(BLUE[:3], MID[:3])) + (255,)
        x0 = 1.5 + (w - 3) * i / steps
        c.rect((x0, 1.5, x0 + (w - 3) / steps + 0.3, h - 1.5), fill=colour)
    c.rect((0.5, 0.5, w - 0.5, h - 0.5), outline=DARK, width=1.2, radius=5)
    # Clear the corners the gradient covered.
    mask = Image.new("L", c.image.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, w * SCALE - 1, h * SCALE - 1],
                                           radius=5 * SCALE, fill=255)
    c.image.putalpha(mask)
    calendar_page(c, 6, 4, 23, 22, rows=2, cols=4, moon=False, hole=False, line=0.8)
    c.text((80.5, 13.8), "Almarion", 17, (0, 0, 80, 160), "LiberationSans-BoldItalic.ttf")
    c.text((79.5, 12.8), "Almarion", 17, WHITE, "LiberationSans-BoldItalic.ttf")
    c.save("banner.png")


# The pointing hand: B black outline, W white inside, . transparent. The tip of the raised
# index finger is the hot spot, column 11 of row 1.
HAND = """
................................
..........BBB...................
.........BWWWB..................
.........BWWWB..................
.........BWWWB..................
.........BWWWB..................
.........BWWWB..................
.........BWWWB..................
.........BWWWBBBB...............
.........BWWWBWWWBBBB...........
.........BWWWBWWWBWWWBBB........
.........BWWWBWWWBWWWBWWWB......
....BBBB.BWWWBWWWBWWWBWWWB......
...BWWWWBBWWWBWWWBWWWBWWWB......
...BWWWWWBWWWWWWWWWWWWWWWB......
...BWWWWWWWWWWWWWWWWWWWWWB......
....BWWWWWWWWWWWWWWWWWWWWB......
.....BWWWWWWWWWWWWWWWWWWWB......
......BWWWWWWWWWWWWWWWWWWB......
.......BWWWWWWWWWWWWWWWWWB......
........BWWWWWWWWWWWWWWWWB......
........BWWWWWWWWWWWWWWWWB......
.........BWWWWWWWWWWWWWWB.......
.........BWWWWWWWWWWWWWWB.......
..........BWWWWWWWWWWWWB........
..........BBBBBBBBBBBBBB........
..........BWWWWWWWWWWWWB........
..........BWWWWWWWWWWWWB........
..........BBBBBBBBBBBBBB........
................................
................................
................................
"""


def hand_cursor():
    rows = HAND.strip().splitlines()
    assert len(rows) == 32 and all(len(r) == 32 for r in rows), "the cursor is 32 x 32"
    assert rows[1][11] == "B" and rows[0][11] == ".", "the fingertip is the hot spot (11, 1)"
    image = Image.new("RGBA", (32, 32), CLEAR)
    colours = {"B": (0, 0, 0, 255), "W": WHITE, ".": CLEAR}
    for y, row in enumerate(rows):
        for x, cell in enumerate(row):
            image.putpixel((x, y), colours[cell])
    image.save(OUT / "hand.png", optimize=True)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    program_icon(64, "almarion.png")
    program_icon(32, "almarion32.png")
    theme_icons()
    logo()
    small_calendars()
    palette()
    pdf_document()
    printer()
    tick(GREEN, (20, 90, 36, 255), "tick_green.png")
    tick((170, 174, 178, 255), (120, 124, 128, 255), "tick_grey.png")
    round_symbol("?", 22, "help.png")
    information()
    mail()
    banner()
    hand_cursor()


if __name__ == "__main__":
    main()
