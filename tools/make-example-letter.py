#!/usr/bin/env python3
"""Writes examples/documents/letter.indd, the example letter: one US Letter page with a text frame holding an
address block, a date, a salutation, the body and a signature. The address and the salutation are variable links
named after the fields of examples/data/addresses.csv (FirstName, LastName, Street, City, Zip), so that
`vsmerge build letter.indd addresses.csv -o letters.pdf` matches them by name, and the definition "Mailing" of
examples/ddf/mailing.ddf has the same links.

Each link is a data tag on its placeholder text, as the host's document file keeps it: the tag's number, then its
block in hexadecimal (a 32-bit length of the whole block, the version 1, a 16-bit 0, then entries of a 16-bit
length, a tag name and a value, each length-prefixed: ky.r1 the key, sc.r1 the search criteria, er.r1 the link's
name, rl.r1 the rule, sr.r1 the style record), then the tag's four labels.

Run it from the repository's root: python3 tools/make-example-letter.py
"""
import json
import os
import struct

PAGE_WIDTH, PAGE_HEIGHT = 612.0, 792.0
FRAME = (72.0, 72.0, 468.0, 648.0)  # left, top, width, height on the page

# The letter: plain text, and ("Name",) for a link to the field Name. Paragraphs end with \r.
LETTER = [
    ("FirstName",), " ", ("LastName",), "\r",
    ("Street",), "\r",
    ("City",), " ", ("Zip",), "\r",
    "\r",
    "17 December 2026\r",
    "\r",
    "Dear ", ("FirstName",), ",\r",
    "\r",
    "Thank you for sailing with the harbour office this year. Our winter timetable is enclosed: the first "
    "crossing leaves the quay on 4 January at a quarter past eight, and season tickets bought before the end "
    "of the month keep this year's fares.\r",
    "\r",
    "If anything in the timetable does not suit you, write to us or call at the quay office; we are open every "
    "day from eight until six.\r",
    "\r",
    "Yours sincerely,\r",
    "\r",
    "\r",
    "Mara Quill\r",
    "Harbour Office, Port Alder\r",
]

LABELS = "11:Veldspinner9:Highlight5:Green5:Spare"


def pstring(text):
    data = text.encode("cp1252")
    return bytes([len(data)]) + data


def entry(tag, value):
    body = pstring(tag) + pstring(value)
    return struct.pack(">H", len(body) + 2) + body


def tag_block(link):
    entries = (entry("ky.r1", "1") + entry("sc.r1", "") + entry("er.r1", link) + entry("rl.r1", "") +
               entry("sr.r1", ""))
    rest = struct.pack(">HH", 1, 0) + entries
    return (struct.pack(">I", len(rest) + 4) + rest).hex().upper()


def story():
    text, runs, counts, classes, values = "", [], [], [], []
    number = 0
    for part in LETTER:
        if isinstance(part, tuple):
            number += 1
            shown = "<<" + part[0] + ">>"
            text += shown
            runs.append(len(shown))
            counts.append(1)
            classes.append(801030)
            values.append("%d %s %s" % (number, tag_block(part[0]), LABELS))
        else:
            text += part
            if counts and counts[-1] == 0:
                runs[-1] += len(part)
            else:
                runs.append(len(part))
                counts.append(0)
    return {"text": text, "characterRuns": runs, "characterAttributeCounts": counts,
            "characterAttributeClasses": classes, "characterAttributeValues": values,
            "paragraphRuns": [len(text)], "paragraphAttributeCounts": [0], "paragraphAttributeClasses": [],
            "paragraphAttributeValues": [], "frames": [17]}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    # The document's other objects are those of the host's new document with one text frame: they come from the
    # template kept beside this script's output, with the frame moved and sized for the letter.
    template = os.path.join(root, "examples", "documents", "greeting.indd")
    with open(template, encoding="utf-8") as f:
        lines = f.read().split("\n")
    header, objects = lines[0], [json.loads(line.rstrip(",")) for line in lines[1:] if line.startswith("{")]
    left, top, width, height = FRAME
    out = []
    for obj in objects:
        if obj["uid"] == 16:
            obj["geometry"] = {"bounds": [0.0, 0.0, width, height], "matrix": [1.0, 0.0, 0.0, 1.0, left, top]}
        elif obj["uid"] in (17, 18):
            obj["geometry"]["bounds"] = [0.0, 0.0, width, height]
        elif obj["uid"] == 19:
            obj["story"] = story()
        out.append(json.dumps(obj, separators=(",", ":"), ensure_ascii=False))
    with open(os.path.join(root, "examples", "documents", "letter.indd"), "w", encoding="utf-8") as f:
        f.write(header + "\n" + ",\n".join(out) + "\n]}\n")


if __name__ == "__main__":
    main()
