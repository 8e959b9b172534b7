#!/usr/bin/env python3
"""Writes examples/showcase/: a member mailing of the harbour office, the suite's showcase of variable-data work.

  members.indd   a two-page document (US Letter). Page 1, the letter: the date, the record number and the page
                 number as keyword links, the member's portrait (a picture link), the address block, body text with
                 text links, the town set along a path, a first-on link in the footer, the member number as a Code 128 bar code and the member's card as a QR Code. Page 2, the
                 statement: the member's statement page (a PDF-page link), a note box and the plan's banner.
  members.ddf    the record definition "Members": the fields of members.csv, its links, and its rules: the frame
                 rules "Hide when no note" and "Hide when no statement" delete the note box and the statement frame of a record without a note or
                 a statement; the page rule "Plan pages" gives the statement page the parent page of the member's
                 plan ("Gold" or "Standard").
  members.csv    210 members (UTF-8: accents, Polish, Greek, Czech, Icelandic names; empty fields; values with
                 quoted commas), each with one of a few portraits and, for some, a statement PDF.
  pictures/      the portraits (PNG and JPEG) and the statement pages (one-page PDF files).

Each link is a data tag on its placeholder text or the entry 'AQMp' of a frame's item data, as the document file
keeps them (see tools/make-example-letter.py for the data tag's block); the rule tags are Corvale's entries 'AQMf'
(on the frame and on the page), the QR Code frame carries Tindrel's symbol record 'AQMk'.

Run it from anywhere: python3 tools/make-example-showcase.py (the JPEG portraits need ImageMagick's convert; the
files it made are kept in the repository, so that only a change of this script needs it again).
"""
import base64
import csv
import io
import json
import os
import random
import struct
import subprocess
import tempfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "examples", "showcase")
PAGE_W, PAGE_H = 612.0, 792.0
FONT = "DejaVu Sans"
BAR_FONT = "QVRWexmoor-Bars"  # the linear bar-code companion's bar font: one letter per bar and space
LABELS = "11:Veldspinner9:Highlight5:Green5:Spare"
DATA_TAG_CLASS = 801030
POINT_SIZE, FONT_FAMILY, ALIGNMENT, COLOR = 6915, 6955, 7038, 6913
ANCHORED_ITEM = 0x5860
RECORD_COUNT = 210

# ---------------------------------------------------------------------------------------------------- the data

FIRST_NAMES = ["Zoë", "Łukasz", "Ἀθηνᾶ", "Ελένη", "Søren", "Björk", "Ørjan", "François", "José", "Małgorzata",
               "Jiří", "Ágnes", "Chloé", "Šárka", "Dóra", "Ana", "Kristín", "Noël", "Grzegorz", "Νίκος",
               "Ann", "Ben", "Cara", "Dev", "Émile", "Íris", "Þórunn", "Zdeněk", "Żaneta", "Paweł"]
LAST_NAMES = ["Żółkiewska", "Brontë", "Παπαδοπούλου", "Kowalczyk", "Müller", "Dvořák", "Guðmundsdóttir",
              "García Márquez", "Nørgaard", "O'Neill", "Łęcka", "Άλφα", "Ševčík", "Marsh", "Holt", "Quill",
              "Szymańska", "Ruiz", "Öztürk", "Håkansson"]
STREETS = ["12 Quay St, Flat 2", "3 Mill Lane", "Kościuszki 7, m. 4", "Οδός Ερμού 21", "9 Bridge Rd",
           "Rue de l'Église 5", "40 Park Row, Unit B", "Laugavegur 31", "Náměstí Míru 8", "1 Harbour Wall"]
CITIES = ["Port Alder", "Gdańsk", "Αθήνα", "Reykjavík", "Brno", "Leeds", "Cork", "Málaga", "Århus", ""]
PLANS = ["Gold", "Standard", "Standard"]
PORTRAITS = ["portrait-anchor.png", "portrait-gull.png", "portrait-buoy.jpg", "portrait-sail.jpg"]
STATEMENTS = ["statement-spring.pdf", "statement-autumn.pdf"]
NOTES = ["Your locker key is ready at the quay office.", "Please renew your mooring permit, berth \"C\", by March.",
         "Thank you for volunteering at the regatta, again."]
FIELDS = ["MemberNo", "FirstName", "LastName", "Street", "City", "Zip", "Plan", "Since", "Portrait", "Statement",
          "Note", "Card"]


def member_records():
    """The members, the same every run."""
    rng = random.Random(26)
    records = []
    for n in range(1, RECORD_COUNT + 1):
        first = FIRST_NAMES[(n * 7) % len(FIRST_NAMES)]
        last = LAST_NAMES[(n * 3 + n // 20) % len(LAST_NAMES)]
        member = "VS%06d" % (104729 * n % 1000000)
        city = CITIES[n % len(CITIES)]
        plan = PLANS[n % len(PLANS)]
        records.append({
            "MemberNo": member,
            "FirstName": first,
            "LastName": last,
            "Street": STREETS[(n * 5) % len(STREETS)],
            "City": city,
            "Zip": "" if n % 11 == 0 else "%05d" % rng.randrange(10000, 99999),
            "Plan": plan,
            "Since": str(1990 + n % 35),
            "Portrait": "./pictures/" + PORTRAITS[n % len(PORTRAITS)],
            "Statement": "./pictures/" + STATEMENTS[n % 2] if n % 3 == 0 else "",
            "Note": NOTES[n % len(NOTES)] if n % 4 == 1 else "",
            "Card": "MEMBER:%s;%s, %s;PLAN:%s" % (member, last, first, plan),
        })
    return records


def write_data(records):
    with open(os.path.join(OUT, "members.csv"), "w", encoding="utf-8", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=FIELDS, lineterminator="\r\n", quoting=csv.QUOTE_MINIMAL)
        writer.writeheader()
        writer.writerows(records)


# ------------------------------------------------------------------------------------------ pictures and PDFs

def png(width, height, pixel):
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))
    chunk = lambda kind, data: (struct.pack(">I", len(data)) + kind + data +
                                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def portrait(sky, sea, mark):
    """A small picture: sky over sea, with a round mark in the middle."""
    def pixel(x, y):
        if (x - 48) ** 2 + (y - 44) ** 2 < 18 ** 2:
            return mark
        return sky if y < 60 else sea
    return pixel


def write_pictures():
    folder = os.path.join(OUT, "pictures")
    os.makedirs(folder, exist_ok=True)
    looks = {"portrait-anchor": ((200, 225, 245), (20, 70, 130), (230, 160, 30)),
             "portrait-gull": ((250, 235, 210), (40, 110, 120), (250, 250, 250)),
             "portrait-buoy": ((180, 210, 235), (10, 50, 90), (220, 40, 40)),
             "portrait-sail": ((235, 240, 250), (30, 90, 150), (250, 250, 240))}
    for name, (sky, sea, mark) in looks.items():
        data = png(96, 96, portrait(sky, sea, mark))
        if name + ".png" in PORTRAITS:
            with open(os.path.join(folder, name + ".png"), "wb") as f:
                f.write(data)
        else:
            # A JPEG through poppler: the same picture drawn as a page and rendered at 72 dpi.
            with tempfile.TemporaryDirectory() as scratch:
                page = os.path.join(scratch, "portrait.pdf")
                with open(page, "wb") as f:
                    f.write(portrait_pdf(sky, sea, mark))
                subprocess.run(["pdftoppm", "-jpeg", "-r", "72", "-singlefile", page, os.path.join(folder, name)],
                               check=True)
    for name, title in (("statement-spring", "Spring statement"), ("statement-autumn", "Autumn statement")):
        with open(os.path.join(folder, name + ".pdf"), "wb") as f:
            f.write(statement_pdf(title))


def portrait_pdf(sky, sea, mark):
    """The portrait as a 96 x 96 point page: sky, sea and the round mark (four Bezier quarters)."""
    rgb = lambda c: "%.3f %.3f %.3f rg" % tuple(v / 255.0 for v in c)
    k = 18 * 0.5523
    circle = ("66 52 m 66 %.2f %.2f 70 48 70 c %.2f 70 30 %.2f 30 52 c 30 %.2f %.2f 34 48 34 c %.2f 34 66 %.2f 66 52 c f"
              % (52 + k, 48 + k, 48 - k, 52 + k, 52 - k, 48 - k, 48 + k, 52 - k))
    content = ("%s 0 36 96 60 re f %s 0 0 96 36 re f %s %s" % (rgb(sky), rgb(sea), rgb(mark), circle)).encode("ascii")
    return pdf_file(96, 96, content, None)


def pdf_file(width, height, content, font):
    """A one-page PDF file of the given page size and content stream (with font /F1 when font is given)."""
    resources = b" /Resources << /Font << /F1 5 0 R >> >>" if font else b""
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents 4 0 R%s >>" % (width, height, resources),
               b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream"]
    if font:
        objects.append(b"<< /Type /Font /Subtype /Type1 /BaseFont /%s >>" % font.encode("ascii"))
    out = io.BytesIO()
    out.write(b"%PDF-1.4\n")
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(out.tell())
        out.write(b"%d 0 obj\n" % number + body + b"\nendobj\n")
    xref = out.tell()
    out.write(b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1))
    for offset in offsets:
        out.write(b"%010d 00000 n \n" % offset)
    out.write(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref))
    return out.getvalue()


def statement_pdf(title):
    """One page, 360 x 200 points: a framed box with the statement's title and a few lines."""
    lines = [title, "Mooring fees paid in full", "Harbour dues: 0.00", "Balance carried forward: 0.00"]
    text = "BT /F1 16 Tf 20 160 Td (%s) Tj /F1 11 Tf 0 -30 Td (%s) Tj 0 -18 Td (%s) Tj 0 -18 Td (%s) Tj ET" % tuple(lines)
    content = ("0.2 0.4 0.7 RG 2 w 6 6 348 188 re S " + text).encode("ascii")
    return pdf_file(360, 200, content, "Helvetica")


# --------------------------------------------------------------------------------------- binary item records

def pstring(text):
    data = text.encode("cp1252")
    return bytes([len(data)]) + data


def link_block(name, key="1"):
    """A variable link's block: ky.r1 the key, sc.r1, er.r1 the link's name, rl.r1, sr.r1."""
    def entry(tag, value):
        body = pstring(tag) + pstring(value)
        return struct.pack(">H", len(body) + 2) + body
    entries = entry("ky.r1", key) + entry("sc.r1", "") + entry("er.r1", name) + entry("rl.r1", "") + entry("sr.r1", "")
    rest = struct.pack(">HH", 1, 0) + entries
    return struct.pack(">I", len(rest) + 4) + rest


def frame_tag_block(entries):
    """The frame-tag block: the entries' total length, version 1, then each entry (length, key, data)."""
    body = b"".join(struct.pack(">I", len(data)) + key.encode("ascii") + data for key, data in entries)
    return struct.pack(">II", len(body), 1) + body


def host_string(text):
    units = text.encode("utf-16-be")
    return struct.pack(">i", len(units) // 2) + units


def item_data(impl, writer, entries):
    """A page item's or page's persistent frame-tag data: type, the four texts, the block's length and bytes."""
    block = frame_tag_block(entries)
    stream = (struct.pack(">i", 0) + host_string(writer) + host_string("") * 3 + struct.pack(">i", len(block)) +
              block)
    return {"impl": impl, "size": len(stream), "base64": base64.b64encode(stream).decode("ascii")}


def rule_tag(collection, step="1"):
    """Corvale's rule tag of a frame or page (588 bytes, native byte order): version 2, the rule set's name, the
    record step."""
    record = bytearray(588)
    struct.pack_into("<I", record, 0, 2)
    name = pstring(collection)
    record[5:5 + len(name)] = name
    text = pstring(step)
    record[261:261 + len(text)] = text
    struct.pack_into("<i", record, 584, -1)
    return bytes(record)


def qr_symbol_record():
    """Tindrel's stored symbol record (version 4): a QR Code scaled to its frame, centred, level M."""
    record = bytearray(10332)
    struct.pack_into(">i", record, 0, 4)        # version
    struct.pack_into(">i", record, 4 + 0, 0)    # QR Code
    struct.pack_into(">i", record, 4 + 4, 4)    # scaled to the frame
    struct.pack_into(">i", record, 4 + 16, 8 << 16)
    struct.pack_into(">i", record, 4 + 4120, 2)  # error correction M
    struct.pack_into(">I", record, 4 + 10320, 4)  # centred
    return bytes(record)


def rules_block():
    """The rules of "Members" (version 4, big-endian): the frame rule set and the page rule set."""
    out = bytearray()
    i16 = lambda v: out.extend(struct.pack(">h", v))
    i32 = lambda v: out.extend(struct.pack(">i", v))
    name = lambda s: out.extend(pstring(s))

    def rule(criteria, actions, rule_name=""):
        i16(len(criteria))
        i16(0)  # every criterion
        name(rule_name)
        for link, op, value in criteria:
            i16(1), i16(op), i16(0), i16(0), out.append(0), i32(0)  # link data, operator, ( ), case, reserved
            name(link)
            values = pstring(value) if value else b""
            i32(len(values))
            out.extend(values)
        i16(len(actions))
        for code, text in actions:
            i16(code), i16(0)
            out.extend(text.encode("cp1252") + b"\0")

    i32(4)
    name("Members")
    i16(3)
    # Frames: a tagged frame whose link is empty for the record is deleted. Its tag's set text names the link.
    for set_name, link in (("Hide when no note", "Note"), ("Hide when no statement", "Statement")):
        name(set_name)
        i16(1), i16(2), i16(2)
        rule([(link, 5, "")], [(13, "")])
        rule([("Default Condition", 1, "")], [])
    # Pages: the statement page takes the parent page of the member's plan.
    name("Plan pages")
    i16(1), i16(3), i16(2)
    rule([("Plan", 1, "Gold")], [(23, "Gold")])
    rule([("Default Condition", 1, "")], [(23, "Standard")])
    return bytes(out)


# ------------------------------------------------------------------------------------------------ the layout

class Document:
    def __init__(self):
        self.objects = {}
        self.next = 1

    def add(self, obj):
        uid = self.next
        self.next += 1
        obj["uid"] = uid
        self.objects[uid] = obj
        return uid

    def reserve(self):
        uid = self.next
        self.next += 1
        return uid


def story(doc, parts, size=10.0, frames=None, align=None, color=None, font=FONT):
    """A story of plain texts and ("Link",) placeholders; paragraphs end with \\r."""
    text, runs, counts, classes, values = "", [], [], [], []
    for part in parts:
        if isinstance(part, tuple):
            shown = "<<" + part[0] + ">>"
            text += shown
            runs.append(len(shown))
            counts.append(1)
            classes.append(DATA_TAG_CLASS)
            values.append("1 %s %s" % (link_block(part[0]).hex().upper(), LABELS))
        else:
            text += part
            if counts and counts[-1] == 0:
                runs[-1] += len(part)
            else:
                runs.append(len(part))
                counts.append(0)
    paragraph_classes, paragraph_values = [POINT_SIZE, FONT_FAMILY], ["%g" % size, font]
    if align is not None:
        paragraph_classes.append(ALIGNMENT)
        paragraph_values.append(str(align))
    if color is not None:
        paragraph_classes.append(COLOR)
        paragraph_values.append(color)
    return doc.add({"class": "0x5810", "story": {
        "text": text, "characterRuns": runs, "characterAttributeCounts": counts,
        "characterAttributeClasses": classes, "characterAttributeValues": values,
        "paragraphRuns": [len(text)], "paragraphAttributeCounts": [len(paragraph_classes)],
        "paragraphAttributeClasses": paragraph_classes, "paragraphAttributeValues": paragraph_values,
        "frames": frames or []}})


def graphic(kind, left, top, width, height, children=(), fill=0, stroke=0, weight=1.0, tint=100.0, data=None):
    obj = {"class": "0x6201",
           "graphic": {"fill": fill, "stroke": stroke, "fillTint": tint, "strokeTint": 100.0, "strokeWeight": weight,
                       "strokeType": "0x5520", "nonPrinting": False},
           "frame": {"type": kind}, "hierarchy": {"children": list(children)},
           "geometry": {"bounds": [0.0, 0.0, width, height], "matrix": [1.0, 0.0, 0.0, 1.0, left, top]},
           "lock": {"locked": False}, "override": {"master": 0}, "adornments": {"classes": []}}
    if data:
        obj["data"] = data
    return obj


def text_frame(doc, left, top, width, height, parts, size=10.0, align=None, color=None, data=None, fill=0, tint=100.0,
               font=FONT):
    frame = doc.reserve()
    columns = doc.add({"class": "0x5514", "hierarchy": {"children": []},
                       "geometry": {"bounds": [0.0, 0.0, width, height], "matrix": [1.0, 0.0, 0.0, 1.0, 0.0, 0.0]},
                       "columns": {"gutter": 12.0}})
    column = doc.add({"class": "0x5515", "hierarchy": {"children": []},
                      "geometry": {"bounds": [0.0, 0.0, width, height], "matrix": [1.0, 0.0, 0.0, 1.0, 0.0, 0.0]}})
    doc.objects[columns]["hierarchy"]["children"] = [column]
    obj = graphic(2, left, top, width, height, [columns], data=data, fill=fill, tint=tint)
    obj["uid"] = frame
    doc.objects[frame] = obj
    story(doc, parts, size, [columns], align, color, font)
    return frame


def table_frame(doc, left, top, width, height, rows, size=10.0):
    """A text frame whose story holds a table (rows of cells, each cell's parts as story() takes them)."""
    frame = text_frame(doc, left, top, width, height, ["\ufffc\r"], size)
    anchor = doc.objects[doc.next - 1]["story"]
    cells = [story(doc, parts, size) for row in rows for parts in row]
    columns = len(rows[0])
    table = doc.add({"class": "0x5864", "table": {
        "rows": len(rows), "columns": columns, "headerRows": 0, "footerRows": 0,
        "cellRows": [i // columns for i in range(len(cells))], "cellColumns": [i % columns for i in range(len(cells))],
        "cellRowSpans": [1] * len(cells), "cellColumnSpans": [1] * len(cells), "cellStories": cells,
        "cellAttributeCounts": [0] * len(cells), "cellAttributeClasses": [], "cellAttributeValues": []}})
    anchor.update({"characterRuns": [1, 1], "characterAttributeCounts": [1, 0],
                   "characterAttributeClasses": [ANCHORED_ITEM], "characterAttributeValues": [str(table)]})
    return frame


def frame_link(name, extra=()):
    return [item_data("0x1B9BA1", "Veldspinner", [("AQMp", link_block(name))])] + list(extra)


def text_on_path(doc, left, top, width, parts, stroke):
    spline = doc.reserve()
    holder = doc.reserve()
    path_story = story(doc, parts, 11.0, color="Harbour Blue")
    obj = graphic(0, left, top, width, 0.0, stroke=stroke, weight=0.5)
    obj["textOnPath"] = {"frame": holder}
    obj["uid"] = spline
    doc.objects[spline] = obj
    doc.objects[holder] = {"uid": holder, "class": "0xB318", "pathText": {"story": path_story, "spline": spline}}
    return spline


def build_document():
    doc = Document()
    root = doc.add({"class": "0x5510"})
    workspace = doc.add({"class": "0x5511"})
    swatches = [doc.add({"class": "0x5513", "swatch": s}) for s in (
        {"name": "None", "kind": 0, "space": 0, "values": []},
        {"name": "Paper", "kind": 1, "space": 0, "values": [0.0, 0.0, 0.0, 0.0]},
        {"name": "Black", "kind": 3, "space": 0, "values": [0.0, 0.0, 0.0, 100.0]},
        {"name": "Registration", "kind": 2, "space": 0, "values": [100.0, 100.0, 100.0, 100.0]})]
    layer = doc.add({"class": "0x5512", "layer": {"name": "Layer 1", "visible": True, "locked": False,
                                                  "printable": True}})
    blue = doc.add({"class": "0x5513", "swatch": {"name": "Harbour Blue", "kind": 3, "space": 0,
                                                  "values": [100.0, 45.0, 0.0, 20.0]}})
    gold = doc.add({"class": "0x5513", "swatch": {"name": "Gold", "kind": 3, "space": 0,
                                                  "values": [0.0, 20.0, 90.0, 5.0]}})
    swatches += [blue, gold]

    def spread(kind, items, y, master=None, page_data=None):
        """A spread (or parent spread) of one page: the pages layer and the items on layer 1."""
        page = {"class": "0x50F", "hierarchy": {"children": []},
                "geometry": {"bounds": [0.0, 0.0, PAGE_W, PAGE_H], "matrix": [1.0, 0.0, 0.0, 1.0, 0.0, 0.0]},
                "masterPage": {"master": master or 0, "index": 0}}
        if page_data:
            page["data"] = page_data
        page_uid = doc.add(page)
        pages_layer = doc.add({"class": "0x301", "hierarchy": {"children": [page_uid]}, "spreadLayer": {"layer": 0}})
        items_layer = doc.add({"class": "0x301", "hierarchy": {"children": items}, "spreadLayer": {"layer": layer}})
        obj = {"class": kind[0], "hierarchy": {"children": [pages_layer, items_layer]},
               "geometry": {"bounds": [0.0, 0.0, PAGE_W, PAGE_H], "matrix": [1.0, 0.0, 0.0, 1.0, 0.0, y]},
               "spread": {"hidden": False}}
        if kind[1]:
            obj["master"] = kind[1]
        return doc.add(obj)

    def banner(text, fill):
        return [doc.add(graphic(1, 0.0, 0.0, PAGE_W, 54.0, fill=fill, tint=100.0)),
                text_frame(doc, 36.0, 14.0, 540.0, 30.0, ["Harbour Office, Port Alder  \u2022  " + text + "\r"],
                           size=16.0, color="Paper")]

    # The parent pages: A the letter's, B and C the statement page's by plan.
    master_a = spread(("0x1401", {"name": "A-Master", "prefix": "A", "basedOn": 0}),
                      banner("Members' letter", blue), -828.0)
    master_b = spread(("0x1401", {"name": "Gold", "prefix": "B", "basedOn": 0}),
                      banner("GOLD MEMBER STATEMENT", gold), -1656.0)
    master_c = spread(("0x1401", {"name": "Standard", "prefix": "C", "basedOn": 0}),
                      banner("STANDARD MEMBER STATEMENT", blue), -2484.0)

    # Page 1: the letter.
    corvale = lambda rule_set: item_data("0xE630A", "Corvale", [("AQMf", rule_tag(rule_set))])
    letter = [
        text_frame(doc, 360.0, 66.0, 216.0, 40.0,
                   [("_Date",), "\rRecord ", ("_RecordNumber",), ", page ", ("_PageNumber",), "\r"], size=9.0, align=2),
        doc.add(graphic(1, 468.0, 100.0, 108.0, 108.0, stroke=5, weight=0.5, data=frame_link("Portrait"))),
        text_frame(doc, 72.0, 100.0, 300.0, 80.0,
                   [("FirstName",), " ", ("LastName",), "\r", ("Street",), "\r", ("City",), " ", ("Zip",), "\r"],
                   size=11.0),
        text_frame(doc, 72.0, 226.0, 468.0, 120.0, [
            "Dear ", ("FirstName",), ",\r",
            "thank you for another year with the harbour office. As a ", ("Plan",),
            " member since ", ("Since",), " you keep your mooring and your locker at the quay in ", ("City",),
            ", and this winter's crossings are free for you.\r",
            "Show the card code at the quay office and we will know you at once. With best wishes from all of us,\r",
            "Mara Quill, Harbour Office\r"], size=10.5),
        text_on_path(doc, 72.0, 366.0, 468.0, ["\u2693 Harbour pass for ", ("City",), " \u2693\r"], blue),
        text_frame(doc, 72.0, 400.0, 300.0, 40.0, [("MemberBarcode",), "\r"], size=22.0, font=BAR_FONT),
        text_frame(doc, 72.0, 440.0, 300.0, 16.0, ["Member ", ("MemberNo",), "\r"], size=9.0),
        text_frame(doc, 432.0, 390.0, 108.0, 108.0, [("Card",), "\r"], size=8.0,
                   data=frame_link("Card", [item_data("0x169B0B", "Tindrel", [("AQMk", qr_symbol_record())])])),
        text_frame(doc, 72.0, 720.0, 468.0, 16.0, ["Prepared for member ", ("FooterName",), "\r"], size=8.0),
    ]
    # Page 2: the statement.
    statement = [
        text_frame(doc, 72.0, 90.0, 468.0, 40.0, ["Statement for ", ("FirstName",), " ", ("LastName",), "\r"],
                   size=16.0),
        doc.add(graphic(1, 72.0, 150.0, 360.0, 200.0, stroke=5, weight=0.5,
                        data=frame_link("Statement", [corvale("Hide when no statement")]))),
        text_frame(doc, 72.0, 380.0, 468.0, 60.0, ["Note: ", ("Note",), "\r"], size=11.0, fill=swatches[5],
                   tint=20.0, data=[corvale("Hide when no note")]),
        table_frame(doc, 72.0, 460.0, 468.0, 80.0, [[["Membership plan\r"], ["Member since\r"]],
                                                    [[("Plan",), " member\r"], ["Since ", ("Since",), "\r"]]]),
        text_frame(doc, 72.0, 700.0, 468.0, 16.0, ["Member ", ("MemberNo",), "  \u2022  page ", ("_PageNumber",), "\r"],
                   size=8.0),
    ]
    plan_tag = [item_data("0xE6324", "Corvale", [("AQMf", rule_tag("Plan pages"))])]
    spread_1 = spread(("0x501", None), letter, 0.0, master_a)
    spread_2 = spread(("0x501", None), statement, 828.0, master_c, plan_tag)

    doc.objects[root].update({
        "document": {"workspace": workspace},
        "setup": {"pageWidth": PAGE_W, "pageHeight": PAGE_H, "pagesPerSpread": 1},
        "spreads": {"uids": [spread_1, spread_2]}, "masters": {"uids": [master_a, master_b, master_c]},
        "layers": {"uids": [layer], "active": layer}, "swatches": {"uids": swatches}})
    objects = [doc.objects[uid] for uid in sorted(doc.objects)]
    lines = [json.dumps({k: v for k, v in [("uid", o["uid"])] + [(k, v) for k, v in o.items() if k != "uid"]},
                        separators=(",", ":"), ensure_ascii=False) for o in objects]
    header = '{"format":"Veldspinner document","version":1,"nextUID":%d,"root":%d,"objects":[' % (doc.next, root)
    with open(os.path.join(OUT, "members.indd"), "w", encoding="utf-8") as f:
        f.write(header + "\n" + ",\n".join(lines) + "\n]}\n")


# ---------------------------------------------------------------------------------------------- the definition

def write_definition():
    hex_rules = rules_block().hex().upper()
    hex_lines = "\n".join("\t" + hex_rules[i:i + 64] for i in range(0, len(hex_rules), 64))
    links = [
        ("MemberNo", "MemberNo", {}), ("FirstName", "FirstName", {}), ("LastName", "LastName", {}),
        ("Street", "Street", {"nodata": 2}), ("City", "City", {"nodata": 2}), ("Zip", "Zip", {"nodata": 2}),
        ("Plan", "Plan", {}), ("Since", "Since", {}),
        ("Portrait", "Portrait", {"type": 1, "pictureBoxAction": 0}),
        ("Statement", "Statement", {"type": 1}),
        ("Note", "Note", {}),
        ("Card", "Card", {}),
        ("MemberBarcode", "MemberNo", {"dataFormat": "_QVR_BARCODE_CODE128_"}),
        ("FooterName", "LastName", {"magicKey": "LastName"}),
        ("_Date", "", {}), ("_RecordNumber", "", {}), ("_PageNumber", "", {}),
    ]
    fields = ", ".join('%d:"%s"' % (i + 1, name) for i, name in enumerate(FIELDS))
    out = ['"Members" recordDefinition;', "", "\tTALVERNJNT signature;", "\t%s fieldName;" % fields,
           '\t"MemberNo" keyField;', "\t1 fileType;", "\t44 fieldDelimiter;", "\t13 10 recordDelimiter;", "\t1 dataType;",
           '\tTRUE "\\"" textQualifier;', '\tTRUE "Members" ruleSet;', '\t"', hex_lines, '\t" ruleSetData2;',
           "\tpictureSearch;", "\t\tFALSE enable;", ""]
    for name, field, options in links:
        out.append('\t"%s" extractionRecord;' % name)
        if field:
            out.append('\t\t"%s" field;' % field)
        if "type" in options:
            out.append("\t\t%d type;" % options["type"])
        if "nodata" in options:
            out.append("\t\t%d nodata;" % options["nodata"])
        if "dataFormat" in options:
            out.append('\t\t0 TRUE "%s" dataFormat;' % options["dataFormat"])
        if "magicKey" in options:
            out.append('\t\t1 0 0 "%s" magicKey;' % options["magicKey"])
        out.append("")
    with open(os.path.join(OUT, "members.ddf"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out))


def main():
    os.makedirs(OUT, exist_ok=True)
    write_pictures()
    write_data(member_records())
    build_document()
    write_definition()


if __name__ == "__main__":
    main()
