#!/usr/bin/env python3
"""Checks the objects of the main plug-in's areas against their layers.

The compiler keeps each area from including a higher area's headers; this check keeps it from calling into one
through a declaration of its own. It reads a list written by the build, one area a line, lowest layer first:

  RANK AREA OBJECT;OBJECT;...

and reports every symbol that an area's objects use and that only an area above it, or another area of its layer,
defines. The accessors of the plug-in's one state object (plugin/LumenfieldState.cpp) are the exception: each area
declares the accessor of its own state, and the state object answers them all.
Usage: check-layer-symbols.py NM LIST; every offence is printed as AREA/OBJECT: SYMBOL (defined in AREA/OBJECT); the
exit status is 1 when there is one.
"""
import os
import shutil
import subprocess
import sys

STATE_OBJECT = "LumenfieldState.cpp"


def symbols(nm, paths):
    """Per object, the global symbols it defines and those it uses (mangled names hold no spaces)."""
    out = subprocess.run([nm, "-A", "-P", "-g"] + paths, capture_output=True, text=True, check=True).stdout
    found = {path: (set(), set()) for path in paths}
    for line in out.splitlines():
        # "OBJECT: NAME TYPE [VALUE SIZE]"
        head, _, rest = line.partition(": ")
        fields = rest.split()
        if head not in found or len(fields) < 2:
            continue
        defined, used = found[head]
        if fields[1] == "U":
            used.add(fields[0])
        elif fields[1] in ("T", "D", "B", "R"):
            defined.add(fields[0])
    return found


def demangled(name):
    filt = shutil.which("c++filt")
    if not filt:
        return name
    return subprocess.run([filt, name], capture_output=True, text=True).stdout.strip() or name


def short(area, path):
    name = os.path.basename(path)
    return f"{area}/{name[:-2] if name.endswith('.o') else name}"


def main():
    nm, listing = sys.argv[1], sys.argv[2]
    areas = []
    with open(listing, encoding="utf-8") as handle:
        for line in handle:
            if not line.strip():
                continue
            rank, area, objects = line.split(" ", 2)
            areas.append((int(rank), area, [o for o in objects.strip().split(";") if o]))
    definer = {}
    uses = []
    for rank, area, objects in areas:
        for path, (defined, used) in symbols(nm, objects).items():
            exempt = os.path.basename(path).startswith(STATE_OBJECT)
            for name in defined:
                definer.setdefault(name, (rank, area, path, exempt))
            uses.append((rank, area, path, used))
    problems = []
    for rank, area, path, used in uses:
        for name in sorted(used):
            if name not in definer:
                continue
            drank, darea, dpath, exempt = definer[name]
            if darea == area or drank < rank or exempt:
                continue
            problems.append(f"{short(area, path)}: {demangled(name)} (defined in {short(darea, dpath)}, which lies above it or beside it)")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} symbol(s) reach a higher area", file=sys.stderr)
        return 1
    print("layers: every area's objects use only their own area and the areas below it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
