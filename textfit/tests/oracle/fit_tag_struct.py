#!/usr/bin/env python3
"""Writes the stored (big-endian) fit tag of the default parameter set with a given preset number, as upper-case
hexadecimal, from the record layout alone:

  tag:    >h version, 2 reserved, h reserved word, 18 reserved, 296-byte parameter set, h preset number, 6 reserved
  set:    >h fit mode, 2 reserved, h stepping policy, 2 reserved, six 48-byte blocks
  block:  >h enabled, 2 reserved, i order, h kind, 2 reserved, h panel flag, 2 reserved, d minimum, d maximum,
          d scale, d step
"""
import struct
import sys

BLOCK = struct.Struct(">h2xih2xh2xdddd")
SET_HEAD = struct.Struct(">h2xh2x")
TAG_HEAD = struct.Struct(">h2xh18x")
TAG_TAIL = struct.Struct(">h6x")

# (enabled, kind, minimum, maximum, step): the default parameter set, block n holding kind n.
DEFAULTS = [
    (1, 1, -0.05, 0.05, 0.01),
    (1, 2, 0.95, 1.05, 0.01),
    (1, 3, 1.0, 150.0, 0.5),
    (0, 4, 1.0, 150.0, 0.5),
    (0, 5, 0.0, 150.0, 0.5),
    (0, 6, 0.0, 150.0, 0.5),
]


def tag(preset_number):
    parameters = SET_HEAD.pack(1, 3)
    for enabled, kind, minimum, maximum, step in DEFAULTS:
        parameters += BLOCK.pack(enabled, kind, kind, 1 if kind <= 3 else 0, minimum, maximum, 1.0, step)
    assert BLOCK.size == 48 and len(parameters) == 296
    data = TAG_HEAD.pack(6, 0) + parameters + TAG_TAIL.pack(preset_number)
    assert len(data) == 328
    return data


if __name__ == "__main__":
    sys.stdout.write(tag(int(sys.argv[1])).hex().upper())
