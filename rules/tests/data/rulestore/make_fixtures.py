#!/usr/bin/env python3
"""Writes the rules store block fixtures of this folder from the block's format table, independently of the
plug-in's writer: the same small collection in each version the format had.

  small.v2.bin  version 2, little-endian, action texts as length-prefixed strings
  small.v3.bin  version 3, big-endian, action texts as length-prefixed strings
  small.v4.bin  version 4, big-endian, action texts zero-terminated (what the plug-in writes)

The collection "Mailing" has one set "Greeting" (chain 1, kind 1) of two rules:
  1. logic 0, one criterion: source 1, operator 1 ("is"), reserved word 7, link "Country", value "DE";
     one action: code 6 ("Set Data to:"), status 5, text "Hallo"
  2. the default rule: one criterion on "Default Condition" without values; action 1 ("No Action")
"""
import struct
import sys

def block(version, order, zero_terminated):
    i16 = lambda v: struct.pack(order + "h", v)
    i32 = lambda v: struct.pack(order + "i", v)
    name = lambda s: bytes([len(s)]) + s
    def text(s):
        return s + b"\0" if zero_terminated else bytes([len(s)]) + s
    def criterion(link, values, reserved=0):
        return i16(1) + i16(1) + i16(0) + i16(0) + b"\0" + i32(reserved) + name(link) + i32(len(values)) + values
    def action(code, status, data):
        return i16(code) + i16(status) + text(data)
    rule1 = i16(1) + i16(0) + name(b"") + criterion(b"Country", b"\x02DE", 7) + i16(1) + action(6, 5, b"Hallo")
    rule2 = i16(1) + i16(0) + name(b"") + criterion(b"Default Condition", b"") + i16(1) + action(1, 0, b"")
    the_set = name(b"Greeting") + i16(1) + i16(1) + i16(2) + rule1 + rule2
    return i32(version) + name(b"Mailing") + i16(1) + the_set

folder = sys.argv[1] if len(sys.argv) > 1 else "."
for file, data in [("small.v2.bin", block(2, "<", False)), ("small.v3.bin", block(3, ">", False)),
                   ("small.v4.bin", block(4, ">", True))]:
    with open(f"{folder}/{file}", "wb") as out:
        out.write(data)
