#!/usr/bin/env python3
"""Checks the #include lines of the tree against its layout.

Each deliverable is built, loaded and changed alone, so a folder may include only what lies below it:

  host/<area>     host areas, in the order below (an area includes its own and lower areas)
  platform/       host/, platform/
  common/         host/, platform/, common/
  a plug-in       host/, platform/, common/ and its own folder
  bench/          anything (benchmarks measure every deliverable)

Inside host/ and main/ the areas form layers; an area includes only its own layer and those below it. Test
folders (any path with a tests/ part) may also include the test kit (host/testing) and everything of their own
deliverable, and host/testing may include common/bus (the request layout of the companions it doubles).
Every offending line is printed as FILE:LINE: INCLUDE (reason); the exit status is 1 when there is one.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# Layers, lowest first. An area may include areas of its own layer or lower ones.
HOST_LAYERS = [["base"], ["om"], ["doc", "ui"], ["text"], ["output"], ["script"], ["root"], ["app", "testing"]]
# The reports read the link entries that the merge passes record, and the runs drive the merge passes, so the merge
# lies below the runs and the reports.
MAIN_LAYERS = [["foundation"], ["datasource"], ["document"], ["merge"], ["jobs", "reports", "suites"], ["ui"], ["dialogs"],
               ["plugin"], ["resources", "tools"]]
TOP_LEVEL_SHARED = {"host", "platform", "common"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def layer_of(layers, area):
    for rank, names in enumerate(layers):
        if area in names:
            return rank
    return None


def check_file(path, root):
    rel = os.path.relpath(path, root).replace(os.sep, "/")
    parts = rel.split("/")
    top = parts[0]
    in_tests = "tests" in parts
    problems = []
    with open(path, encoding="utf-8", errors="replace") as handle:
        for number, line in enumerate(handle, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            tparts = target.split("/")
            ttop = tparts[0]
            if len(tparts) < 2 or not os.path.isdir(os.path.join(root, ttop)):
                continue  # a header beside the source, or an outside library
            reason = None
            if top == "bench":
                continue
            if ttop not in TOP_LEVEL_SHARED and ttop != top:
                reason = f"{top}/ may not include another deliverable's folder {ttop}/"
            elif top == "host" and ttop != "host":
                if not (parts[1] == "testing" and target.startswith("common/bus/")):
                    reason = "host/ includes only host/"
            elif top == "platform" and ttop not in ("host", "platform"):
                reason = "platform/ includes only host/ and platform/"
            elif top == "common" and ttop not in ("host", "platform", "common"):
                reason = "common/ includes only host/, platform/ and common/"
            if reason is None and ttop == "host" and top == "host" and not in_tests:
                reason = layer_problem(HOST_LAYERS, "host", parts[1], tparts[1])
            if reason is None and ttop == "host" and top != "host" and len(tparts) > 1 and tparts[1] == "testing":
                if not in_tests:
                    reason = "only tests include the test kit"
            if reason is None and top == "main" and ttop == "main" and not in_tests:
                reason = layer_problem(MAIN_LAYERS, "main", parts[1], tparts[1])
            if reason:
                problems.append(f"{rel}:{number}: {target} ({reason})")
    return problems


def layer_problem(layers, top, area, target_area):
    if area == target_area:
        return None
    mine, theirs = layer_of(layers, area), layer_of(layers, target_area)
    if mine is None:
        return f"{top}/{area} is not placed in the layers of {top}/ (tools/check-layout.py)"
    if theirs is None:
        return f"{top}/{target_area} is not placed in the layers of {top}/ (tools/check-layout.py)"
    if theirs > mine or (theirs == mine and area != target_area):
        return f"{top}/{area} may not include {top}/{target_area}, which lies above it or beside it"
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    problems = []
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top.startswith("build") or not os.path.isdir(os.path.join(root, top)):
            continue
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    problems += check_file(os.path.join(folder, name), root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layout", file=sys.stderr)
        return 1
    print("layout: every include stays within what its folder may reach")
    return 0


if __name__ == "__main__":
    sys.exit(main())
