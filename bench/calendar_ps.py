#!/usr/bin/env python3
"""The pages of a calendar PDF written by almarion-cli, as one PostScript file.

The start-up benchmark compares the tool with Ghostscript's ps2pdf turning the same twelve
pages into a PDF file. Every page's content stream is copied as it stands: a short prolog
defines the few PDF operators the writer uses (paths, colours, dashes, text) as PostScript
procedures, so the PostScript interpreter draws the same lines and shows the same strings.

    calendar_ps.py CALENDAR.pdf OUT.ps
"""

import re
import sys

# The writer's fonts by their base names; PostScript's standard fonts, re-encoded to Latin-1
# for the accented letters (the strings are WinAnsi, the same in 0xA0..0xFF).
STANDARD_FONTS = {
    "Arial": "Helvetica",
    "Arial,Bold": "Helvetica-Bold",
    "Arial,Italic": "Helvetica-Oblique",
    "Arial,BoldItalic": "Helvetica-BoldOblique",
}

PROLOG = """\
/Latin1Font { % /new /base -> : the base font with ISOLatin1Encoding, as /new
  findfont dup length dict begin
    { 1 index /FID ne { def } { pop pop } ifelse } forall
    /Encoding ISOLatin1Encoding def
  currentdict end definefont pop
} bind def
/fillrgb [0 0 0] def /strokergb [0 0 0] def
/hscale 1 def /tx 0 def /ty 0 def /tname /Helvetica def /tsize 12 def
/w { setlinewidth } bind def
/d { setdash } bind def
/m { moveto } bind def
/l { lineto } bind def
/c { curveto } bind def
/h { closepath } bind def
/re { 4 2 roll moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath } bind def
/n { newpath } bind def
/g { dup dup 3 array astore /fillrgb exch def } bind def
/G { dup dup 3 array astore /strokergb exch def } bind def
/rg { 3 array astore /fillrgb exch def } bind def
/RG { 3 array astore /strokergb exch def } bind def
/S { strokergb aload pop setrgbcolor stroke } bind def
/f { fillrgb aload pop setrgbcolor fill } bind def
/f* { fillrgb aload pop setrgbcolor eofill } bind def
/B { gsave f grestore S } bind def
/q { gsave } bind def
/Q { grestore } bind def
/Tz { 100 div /hscale exch def } bind def
/BT { /tx 0 def /ty 0 def } bind def
/ET { } bind def
/Tf { /tsize exch def /tname exch def } bind def
/Td { ty add /ty exch def tx add /tx exch def } bind def
/Tj {
  gsave fillrgb aload pop setrgbcolor tx ty translate hscale 1 scale
  tname tsize selectfont 0 0 moveto show grestore
} bind def
"""


def pdf_objects(data):
    """Object number -> its bytes between "obj" and "endobj"."""
    return {
        int(m.group(1)): m.group(2)
        for m in re.finditer(rb"(\d+) 0 obj(.*?)endobj", data, re.S)
    }


def page_streams(objects):
    """The content streams of the pages, in the order of the pages tree's /Kids, or of the
    page objects when the tree has none."""
    pages = sorted(n for n, body in objects.items() if re.search(rb"/Type\s*/Page\b(?!s)", body))
    streams = []
    for n in pages:
        contents = re.search(rb"/Contents\s+(\d+)\s+0\s+R", objects[n])
        body = objects[int(contents.group(1))]
        stream = re.search(rb"stream\r?\n(.*)endstream", body, re.S)
        streams.append(stream.group(1))
    return streams


def fonts(objects):
    """The resource name of each font (Fn1 ...) -> the PostScript font that stands for it."""
    found = {}
    for body in objects.values():
        m = re.search(rb"/Name\s*/(\w+)\s*/BaseFont\s*/([\w,]+)", body)
        if m:
            base = m.group(2).decode("ascii")
            found[m.group(1).decode("ascii")] = STANDARD_FONTS.get(base, "Helvetica")
    return found


def media_box(data):
    m = re.search(rb"/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\]", data)
    return [m.group(i).decode("ascii") for i in range(1, 5)] if m else ["0", "0", "595", "842"]


def postscript(pdf_bytes):
    objects = pdf_objects(pdf_bytes)
    streams = page_streams(objects)
    x0, y0, x1, y1 = media_box(pdf_bytes)
    width = float(x1) - float(x0)
    height = float(y1) - float(y0)
    out = [
        "%!PS-Adobe-3.0\n",
        f"%%Pages: {len(streams)}\n",
        f"%%BoundingBox: 0 0 {round(width)} {round(height)}\n",
        "%%EndComments\n%%BeginProlog\n",
        PROLOG,
    ]
    for name, base in sorted(fonts(objects).items()):
        out.append(f"/{name} /{base} Latin1Font\n")
    out.append("%%EndProlog\n%%BeginSetup\n")
    out.append(f"<< /PageSize [{width:g} {height:g}] >> setpagedevice\n%%EndSetup\n")
    text = "".join(out).encode("ascii")
    for number, stream in enumerate(streams, start=1):
        text += f"%%Page: {number} {number}\n/pagesave save def\n".encode("ascii")
        text += stream
        text += b"\npagesave restore showpage\n"
    return text + b"%%EOF\n"


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[1], "rb") as source:
        text = postscript(source.read())
    with open(argv[2], "wb") as target:
        target.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
