#!/usr/bin/env python3
"""Checks that only the engine status's three keepers store it.

The main plug-in's engine status (EngineGlobals::engineStatus) is stored by three frames and nothing else: the
module-request dispatcher (main/plugin/MergeModuleRequests.cpp), the merge job queue with the idle task's engine
steps (main/jobs/MergeJobQueue.cpp) and the frame of host actions (RunUserAction and its companions in
main/foundation/EngineGlobals.cpp). Every other function answers its status to its caller. Tests set the status up
as they need and are not checked.

A source elsewhere under main/ offends when a statement that names engineStatus
  - assigns it (=, a compound assignment, ++ or --),
  - binds it to a reference that is not const (int16_t& status = ...engineStatus, or a function answering
    int16_t& that returns it),
  - takes its address, or hands it to std::exchange or std::swap.
Reading it is allowed. Every offence is printed as FILE:LINE: STATEMENT; the exit status is 1 when there is one.
Usage: check-engine-status-writers.py SOURCE_ROOT, or --self-test to check the patterns on examples.
"""
import os
import re
import sys

KEEPERS = {
    "main/plugin/MergeModuleRequests.cpp",
    "main/jobs/MergeJobQueue.cpp",
    "main/foundation/EngineGlobals.cpp",
    "main/foundation/EngineGlobals.h",
}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

NAME = r"\bengineStatus\b"
ASSIGNED = re.compile(NAME + r"\s*(?:=(?!=)|\+=|-=|\*=|/=|%=|\|=|&=|\^=|<<=|>>=|\+\+|--)")
STEPPED = re.compile(r"(?:\+\+|--)\s*[\w.\->()]*" + NAME)
ADDRESS = re.compile(r"(?<![&\w)\]])&\s*[\w.\->()]*" + NAME)
SWAPPED = re.compile(r"\bstd::(?:exchange|swap)\s*\([^;]*" + NAME)
# A reference declarator (int16_t&, auto&, short &) not after const, in a statement that names the status.
REFERENCE = re.compile(r"(?<!const )\b(?:int16_t|auto|short)\s*&(?!&)")
# A function answering a reference whose body (without inner blocks) names the status.
REFERENCE_FUNCTION = re.compile(r"(?<!const )\b(?:int16_t|auto|short)\s*&\s*[\w:]+\s*\([^;{}]*\)\s*(?:const\s*)?"
                                r"(?:->\s*[\w:&\s]+)?\{[^{}]*" + NAME)


def strip_comments(text):
    """The text with comments and string literals blanked, newlines kept (so line numbers hold)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n and text[j] == c else ""))
            i = j + 1 if j < n and text[j] == c else j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def statements(text):
    """(line, statement) for each statement of the text, split at ';', '{' and '}'."""
    line, start_line, current = 1, 1, []
    for c in text:
        if c in ";{}":
            yield start_line, "".join(current).strip()
            current = []
            start_line = line
        else:
            if not current and c.isspace():
                if c == "\n":
                    line += 1
                start_line = line
                continue
            current.append(c)
        if c == "\n":
            line += 1
    if current:
        yield start_line, "".join(current).strip()


def offends(statement):
    if not re.search(NAME, statement):
        return False
    return bool(ASSIGNED.search(statement) or STEPPED.search(statement) or ADDRESS.search(statement) or
                SWAPPED.search(statement) or REFERENCE.search(statement))


def check_text(text):
    """The (line, statement) pairs of the text that store the engine status."""
    stripped = strip_comments(text)
    found = [(line, " ".join(s.split())) for line, s in statements(stripped) if offends(s)]
    for match in REFERENCE_FUNCTION.finditer(stripped):
        found.append((stripped.count("\n", 0, match.start()) + 1, " ".join(match.group(0).split())))
    return sorted(found)


def sources(root):
    for folder, dirs, files in os.walk(os.path.join(root, "main")):
        dirs[:] = sorted(d for d in dirs if d != "tests")
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/"), path


SELF_TEST = [
    # (source, offends)
    ("globals.engineStatus = status;", True),
    ("GetEngineGlobals().engineStatus = 0;", True),
    ("engine.engineStatus |= 4;", True),
    ("++globals.engineStatus;", True),
    ("globals.engineStatus--;", True),
    ("int16_t& status = GetEngineGlobals().engineStatus;", True),
    ("int16_t &status =\n    GetEngineGlobals()\n        .engineStatus;", True),
    ("int16_t& EngineStatus() { return GetEngineGlobals().engineStatus; }", True),
    ("auto& word = globals.engineStatus;", True),
    ("Take(&globals.engineStatus);", True),
    ("const int16_t old = std::exchange(globals.engineStatus, 0);", True),
    ("if (globals.engineStatus == 0) return;", False),
    ("if (globals.engineStatus != 0 && other) return 1;", False),
    ("const int16_t status = GetEngineGlobals().engineStatus;", False),
    ("const int16_t& status = GetEngineGlobals().engineStatus;", False),
    ("Show(globals.engineStatus, a && b);", False),
    ("x = y; // globals.engineStatus = 0;", False),
    ('Log("engineStatus = 0");', False),
    ("/* globals.engineStatus = 1; */ int a = 0;", False),
    ("status = Step(GetEngineGlobals().engineStatus);", False),
]


def self_test():
    failures = 0
    for source, expected in SELF_TEST:
        found = bool(check_text(source))
        if found != expected:
            failures += 1
            print(f"self-test: {'missed' if expected else 'wrongly flagged'}: {source!r}")
    if failures:
        return 1
    print(f"self-test: {len(SELF_TEST)} examples judged as expected")
    return 0


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = sys.argv[1]
    problems = []
    for relative, path in sources(root):
        if relative in KEEPERS:
            continue
        with open(path, encoding="utf-8", errors="replace") as handle:
            text = handle.read()
        for line, statement in check_text(text):
            problems.append(f"{relative}:{line}: {statement}")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} statement(s) store the engine status outside its keepers", file=sys.stderr)
        return 1
    print("engine status: stored only by the request frame, the job queue and the host actions' frame")
    return 0


if __name__ == "__main__":
    sys.exit(main())
