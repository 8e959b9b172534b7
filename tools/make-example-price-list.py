#!/usr/bin/env python3
"""Writes examples/documents/price-list.indd, the example price list: one US Letter page with a text frame listing
four items of examples/data/prices.csv, each with its name and its price. The names and prices are pricing links
(variable links of the pricing mode) named "Name" and "Price" as the definition "Prices" of
examples/ddf/prices.ddf names them, keyed by the item's code, so that
`vsmerge price price-list.indd prices.ddf Prices prices.csv OUT.indd` gives each its item's value. The document
shows old placeholder values ("item", "0.00") until it is priced.

Each link is a data tag of the pricing mode on its placeholder text, as the host's document file keeps it (see
tools/make-example-letter.py for the tag's block): the key entry holds the item code.

Run it from the repository's root: python3 tools/make-example-price-list.py
"""
import json
import os
import struct

FRAME = (72.0, 72.0, 468.0, 360.0)  # left, top, width, height on the page

ITEMS = ["T100", "C200", "B300", "H400"]

# The list: plain text, and (link name, item code, placeholder) for a link. Paragraphs end with \r.
PRICE_LIST = ["Harbour Stores, Port Alder\r", "Winter price list\r", "\r"]
for code in ITEMS:
    PRICE_LIST += [("Name", code, "item"), " (" + code + "): EUR ", ("Price", code, "0.00"), "\r"]
PRICE_LIST += ["\r", "Prices include the crossing to the island.\r"]

# The pricing mode's data-tag class and labels.
PRICING_TAG_CLASS = 0xACE06
LABELS = "8:Cartavel9:Highlight5:Green5:Spare"


def pstring(text):
    data = text.encode("cp1252")
    return bytes([len(data)]) + data


def entry(tag, value):
    body = pstring(tag) + pstring(value)
    return struct.pack(">H", len(body) + 2) + body


def tag_block(link, key):
    entries = (entry("ky.r1", key) + entry("sc.r1", "") + entry("er.r1", link) + entry("rl.r1", "") +
               entry("sr.r1", ""))
    rest = struct.pack(">HH", 1, 0) + entries
    return (struct.pack(">I", len(rest) + 4) + rest).hex().upper()


def story():
    text, runs, counts, classes, values = "", [], [], [], []
    number = 0
    for part in PRICE_LIST:
        if isinstance(part, tuple):
            number += 1
            link, key, shown = part
            text += shown
            runs.append(len(shown))
            counts.append(1)
            classes.append(PRICING_TAG_CLASS)
            values.append("%d %s %s" % (number, tag_block(link, key), LABELS))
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
    # The other objects are those of the host's new document with one text frame, from the template beside the
    # output, with the frame moved and sized for the list.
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
    with open(os.path.join(root, "examples", "documents", "price-list.indd"), "w", encoding="utf-8") as f:
        f.write(header + "\n" + ",\n".join(out) + "\n]}\n")


if __name__ == "__main__":
    main()
