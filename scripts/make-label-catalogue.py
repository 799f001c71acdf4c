#!/usr/bin/env python3
"""Builds the built-in label stock catalogue from the gLabels template database.

Reads the sheet geometry (paper size, label shape and size, rows, columns, origin and pitch)
from the XML template files of Debian's glabels-data package and writes it as
resources/catalogue/templates.ini: one section per maker, one line per sheet:

    name=shape,width,height,corner,0,hole,0,0,paper code,paper width,paper height,
         orientation,left,top,right,bottom,0,0,0,0,auto layout,rows,columns,order

(one line, no blanks; lengths in inches). Sheets whose shape the catalogue cannot hold are
left out and counted: several label kinds or layouts on one sheet, clipped CD labels, labels
that overlap or reach beyond the paper.

Usage: make-label-catalogue.py [TEMPLATE_DIR] [OUTPUT_FILE]
"""

import math
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

DEFAULT_DIRS = ["/usr/share/libglabels-3.0/templates", "/usr/share/glabels-qt/templates",
                "/usr/share/glabels/templates"]
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "resources", "catalogue", "templates.ini")

# Windows paper codes of the paper names the templates use; 256 is a user-defined size.
PAPER_CODES = {"US-Letter": 1, "US-Legal": 5, "US-Executive": 7, "A3": 8, "A4": 9, "A5": 11,
               "B5": 34, "B4": 42, "A6": 70}
PAPER_USER = 256
# Slack for rounding in the source figures (inches).
TOLERANCE = 0.002
OTHER = "Other"

UNIT_INCHES = {"pt": 1 / 72, "in": 1.0, "mm": 1 / 25.4, "cm": 1 / 2.54, "pc": 12 / 72}


def length(text):
    """A gLabels length ("2.5in", "63.5mm", "12pt", bare number = points) in inches."""
    m = re.fullmatch(r"\s*([-+0-9.eE]+)\s*([a-z]*)\s*", text or "")
    if not m:
        raise ValueError("bad length %r" % text)
    unit = m.group(2) or "pt"
    if unit not in UNIT_INCHES:
        raise ValueError("unknown unit in %r" % text)
    return float(m.group(1)) * UNIT_INCHES[unit]


def num(value):
    """Shortest decimal form with '.'; figures rounded to a millionth of an inch."""
    value = round(value, 6)
    if value == 0:
        value = 0.0
    text = format(value, ".15g")
    return text


def clean_name(text):
    """A template name that is safe as a key: one line, no '=', no leading '[' or ';'."""
    text = " ".join((text or "").split()).replace("=", "-")
    return text.lstrip("[;").strip()


class Skip(Exception):
    pass


def parse(path):
    """An XML file with namespaces dropped from the tag names (some files declare one)."""
    root = ET.parse(path).getroot()
    for e in root.iter():
        if isinstance(e.tag, str) and "}" in e.tag:
            e.tag = e.tag.split("}", 1)[1]
    return root


def read_papers(folder):
    papers = {}
    for p in parse(os.path.join(folder, "paper-sizes.xml")).iter("Paper-size"):
        name = p.get("_name") or p.get("name") or p.get("id")
        papers[p.get("id")] = (name, length(p.get("width")), length(p.get("height")))
    return papers


def fit_block(start, end, count, size, gap, paper):
    """Start margin, end margin and label size of a row (or column) of labels made to fit the
    paper: a block that overhangs by the source's rounding moves back or, against both edges,
    its labels lose the overhang."""
    def over():
        return start + end + count * size + (count - 1) * gap - paper

    if over() > 1e-9:
        start = round(max(0.0, start - over() - 1e-6), 6)
    if over() > 1e-9 and over() <= TOLERANCE:
        size = math.floor((size - over() / count) * 1e6) / 1e6
    while over() > 1e-9 and end > 0:
        end = max(0.0, round(end - 1e-6, 6))
    if over() > 1e-9 or size <= 0:
        raise Skip("labels beyond the paper")
    return start, end, size


def sheet_line(tmpl, papers):
    """The catalogue line of a full template element; raises Skip when it cannot be held."""
    size = tmpl.get("size")
    if size == "Other" or size not in papers:
        if tmpl.get("width") is None or tmpl.get("height") is None:
            raise Skip("unknown paper %s" % size)
        pw, ph = length(tmpl.get("width")), length(tmpl.get("height"))
        code = PAPER_USER
    else:
        _, pw, ph = papers[size]
        code = PAPER_CODES.get(size, PAPER_USER)
    labels = [c for c in tmpl if c.tag.startswith("Label-")]
    if len(labels) != 1:
        raise Skip("%d label kinds" % len(labels))
    label = labels[0]
    layouts = label.findall("Layout")
    if len(layouts) != 1:
        raise Skip("%d layouts" % len(layouts))
    hole = 0.0
    corner = 0.0
    if label.tag == "Label-rectangle":
        w, h = length(label.get("width")), length(label.get("height"))
        r = length(label.get("round", "0"))
        shape = 1 if r > 0 else 0
        if shape == 1:
            # Corner fraction of the shorter side (radius = fraction x side / 2), stored / 0.8.
            corner = min(1.0, 2 * r / min(w, h)) / 0.8
    elif label.tag == "Label-round":
        w = h = 2 * length(label.get("radius"))
        shape = 2
    elif label.tag == "Label-ellipse":
        w, h = length(label.get("width")), length(label.get("height"))
        shape = 2
    elif label.tag == "Label-cd":
        if label.get("width") is not None or label.get("height") is not None:
            raise Skip("clipped disc")
        w = h = 2 * length(label.get("radius"))
        hole = 2 * length(label.get("hole", "0"))
        shape = 3
    else:
        raise Skip("shape %s" % label.tag)
    lay = layouts[0]
    nx, ny = int(lay.get("nx", "1")), int(lay.get("ny", "1"))
    x0, y0 = length(lay.get("x0", "0")), length(lay.get("y0", "0"))
    dx, dy = length(lay.get("dx", "0")), length(lay.get("dy", "0"))
    if nx < 1 or ny < 1 or w <= 0 or h <= 0:
        raise Skip("empty layout")
    if (nx > 1 and dx < w - TOLERANCE) or (ny > 1 and dy < h - TOLERANCE):
        raise Skip("overlapping labels")
    if nx == 1:
        dx = w
    if ny == 1:
        dy = h
    # Round every figure once, then derive the right and bottom margins from the rounded ones
    # so that the labels fill the sheet exactly as the source places them.
    w, h, pw, ph, x0, y0, dx, dy = (round(v, 6) for v in (w, h, pw, ph, x0, y0, dx, dy))
    dx, dy = max(dx, w), max(dy, h)
    right = pw - x0 - (nx - 1) * dx - w
    bottom = ph - y0 - (ny - 1) * dy - h
    if min(x0, y0, right, bottom) < -TOLERANCE:
        raise Skip("labels beyond the paper")
    x0, y0 = max(x0, 0.0), max(y0, 0.0)
    right, bottom = max(right, 0.0), max(bottom, 0.0)
    # Whatever rounding left over must not make the labels wider than the paper.
    right = round(right, 6)
    bottom = round(bottom, 6)
    x0, right, w = fit_block(x0, right, nx, w, dx - w, pw)
    y0, bottom, h = fit_block(y0, bottom, ny, h, dy - h, ph)
    orientation = 1 if pw > ph else 0
    fields = [shape, num(w), num(h), num(corner), 0, num(hole), 0, 0, code, num(pw), num(ph),
              orientation, num(x0), num(y0), num(right), num(bottom), 0, 0, 0, 0, 0, ny, nx, 0]
    return ",".join(str(f) for f in fields)


def brand_key(brand):
    return brand.strip().lower()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else next(
        (d for d in DEFAULT_DIRS if os.path.isdir(d)), None)
    out = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_OUT
    if not folder or not os.path.isdir(folder):
        sys.exit("No gLabels template folder found; install glabels-data or name the folder.")
    papers = read_papers(folder)

    # Every full template first, so that equivalents can be resolved across files.
    full = {}
    entries = []  # (brand, name, template element or None, equiv part)
    files = sorted(f for f in os.listdir(folder) if f.endswith("-templates.xml"))
    for f in files:
        root = parse(os.path.join(folder, f))
        for t in root.iter("Template"):
            brand = (t.get("brand") or "").strip()
            part = (t.get("part") or "").strip()
            equiv = t.get("equiv")
            if equiv is None:
                full[(brand_key(brand), part)] = t
            entries.append((brand, part, t, equiv))

    spellings = {}  # one spelling per maker: the most used one
    for brand, _, _, _ in entries:
        counts = spellings.setdefault(brand_key(brand), {})
        counts[brand] = counts.get(brand, 0) + 1
    maker_name = {k: max(v, key=lambda s: (v[s], s)) for k, v in spellings.items()}

    sections = {}
    skipped = {}
    for brand, part, t, equiv in entries:
        source = t
        description = t.get("_description") or t.get("description")
        if equiv is not None:
            source = full.get((brand_key(brand), equiv.strip()))
            if source is None:
                skipped["equivalent of an unknown sheet"] = skipped.get(
                    "equivalent of an unknown sheet", 0) + 1
                continue
            description = description or source.get("_description") or source.get(
                "description")
        try:
            line = sheet_line(source, papers)
        except ValueError:
            skipped["unreadable figures"] = skipped.get("unreadable figures", 0) + 1
            continue
        except Skip as why:
            reason = str(why)
            if reason[0].isdigit():
                reason = "several label kinds or layouts on one sheet"
            skipped[reason] = skipped.get(reason, 0) + 1
            continue
        name = clean_name(part + (" - " + description if description else ""))
        maker = maker_name[brand_key(brand)] if brand else OTHER
        sections.setdefault(maker, []).append((name, line))

    # Plain full sheets of the common paper sizes, for printing one label a page.
    for pid in ("A4", "US-Letter", "US-Legal", "A5", "A6", "A3"):
        if pid not in papers:
            continue
        pname, pw, ph = papers[pid]
        fields = [0, num(pw), num(ph), 0, 0, 0, 0, 0, PAPER_CODES.get(pid, PAPER_USER),
                  num(pw), num(ph), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0]
        sections.setdefault(OTHER, []).append(
            ("Full sheet - " + pname, ",".join(str(f) for f in fields)))

    makers = sorted((m for m in sections if m != OTHER), key=lambda m: (m.lower() != "avery",
                                                                        m.lower()))
    makers.append(OTHER)
    try:
        version = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "glabels-data"],
                                 capture_output=True, text=True, check=False).stdout.strip()
    except OSError:
        version = ""
    lines = ["; Label stock catalogue generated by scripts/make-label-catalogue.py",
             "; from the gLabels template database" + (" (glabels-data %s)" % version
                                                       if version else "") + ".",
             "; Sheet geometry only; credits and licence of the source: README.gLabels.txt beside this file."]
    total = 0
    for maker in makers:
        lines.append("")
        lines.append("[%s]" % maker)
        for name, line in sections[maker]:
            lines.append("%s=%s" % (name, line))
            total += 1
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "w", encoding="utf-8", newline="\r\n") as fh:
        fh.write("\n".join(lines) + "\n")
    left_out = sum(skipped.values())
    print("%d sheets of %d makers written to %s" % (total, len(makers), out))
    print("%d sheets left out:" % left_out)
    for reason, count in sorted(skipped.items(), key=lambda kv: -kv[1]):
        print("  %5d  %s" % (count, reason))


if __name__ == "__main__":
    main()
