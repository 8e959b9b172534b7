#!/usr/bin/env python3
"""Checks that no function of main/, common/ or host/ takes nine or more parameters.

A long parameter list hides which argument is which: flags sit in a row, codes of one kind can be swapped unseen, and
every caller repeats the defaults. Such a function takes an argument struct instead (named fields with defaults, as
PlaceFileArguments does). The check reads the sources with comments, strings and preprocessor lines taken out and
looks at every parenthesised list of nine or more top-level items. It counts the list when it declares parameters: it
follows a function's name (a declaration, a definition, a member, a lambda) or sits in a function type (a pointer to a
function, a hook, std::function<...>), and its items are declarations rather than expressions (a type and a name, a
type ending in * or &, a known type alone). Calls, braced initialisers and macro arguments are not counted.
Usage: check-parameter-count.py [ROOT]; every offender is printed as FILE:LINE: NAME(N parameters); the exit status
is 1 when there is one.
"""
import os
import re
import sys

LIMIT = 9
FOLDERS = ("main", "common", "host")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

# Types that may stand alone as an unnamed parameter.
BUILTIN_TYPES = {
    "bool", "char", "short", "int", "long", "float", "double", "void", "unsigned", "signed", "size_t",
    "int8_t", "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t", "UID", "ClassID",
    "PMReal", "PMString", "WideString", "UIDRef", "UIDList", "PMPoint", "PMRect", "PMMatrix", "IDFile",
}
KEYWORDS_NOT_NAMES = {
    "if", "while", "for", "switch", "return", "sizeof", "alignof", "decltype", "static_assert", "catch", "defined",
    "noexcept", "throw", "alignas", "requires",
}
IDENT = r"[A-Za-z_]\w*"


def strip_source(text):
    """The text with comments, string and character literals and preprocessor lines blanked, line breaks kept."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c in " \t":
            out.append(c)
            i += 1
            continue
        if c == "\n":
            out.append(c)
            at_line_start = True
            i += 1
            continue
        at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end < 0 else end + len(delimiter) + 2
            out.append('""' + "".join(ch if ch == "\n" else " " for ch in text[i + 2:end - 2]) + "  ")
            i = end
        elif c in "\"'":
            if c == "'" and re.search(r"(?<![\w.])\d[\w']*$", text[max(0, i - 40):i]):
                out.append(" ")  # a digit separator (1'000)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def split_top_level(inner):
    """The items of a list, split at commas that no bracket encloses (template brackets counted roughly)."""
    items, depth, angle, start = [], 0, 0, 0
    for k, ch in enumerate(inner):
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        elif ch == "<" and depth == 0 and re.search(r"\w\s*$", inner[:k]) and not inner[k + 1:k + 2] in ("<", "="):
            angle += 1
        elif ch == ">" and depth == 0 and angle > 0 and inner[k - 1:k] != "-":
            angle -= 1
        elif ch == "," and depth == 0 and angle == 0:
            items.append(inner[start:k])
            start = k + 1
    items.append(inner[start:])
    return [item.strip() for item in items]


def looks_like_parameter(item):
    """Whether a list item reads as a parameter declaration rather than an expression."""
    item = re.sub(r"\s+", " ", item.split("=", 1)[0] if "==" not in item else item).strip()
    if not item:
        return False
    if item == "...":
        return True
    # Function-pointer parameters: "int (*name)(...)".
    if re.match(r"^[\w:<>,\s]+\(\s*[*&]\s*\w*\s*\)\s*\(.*\)$", item):
        return True
    if re.search(r"[+\-/%!|^?]|\.|->|::\s*$|\(", item):
        # Operators, member access and calls belong to expressions; a parameter's type holds none of them,
        # except a template argument list, checked below.
        bare = re.sub(r"<[^<>]*(<[^<>]*>[^<>]*)*>", "<>", item)
        if re.search(r"[+\-/%!|^?(]|\.|->", bare):
            return False
    words = re.findall(r"[A-Za-z_][\w:]*", item)
    if not words:
        return False
    if re.search(r"[*&>]\s*$", item):
        return True  # an unnamed pointer, reference or template type
    if re.fullmatch(r"(const\s+|volatile\s+|unsigned\s+|signed\s+|struct\s+|enum\s+|class\s+)*[\w:]+(<.*>)?"
                    r"[\s*&]+(const\s+)?[*&]*\s*\w+(\s*\[[^\]]*\])*", item):
        return True  # a type and a name
    if len(words) == 1 and (words[0] in BUILTIN_TYPES or words[0].split("::")[-1] in BUILTIN_TYPES):
        return True
    if re.fullmatch(r"(const\s+)?(unsigned|signed)?\s*(long\s+long|long|short|int|char)(\s+int)?", item):
        return True
    return False


def find_parameter_lists(stripped):
    """(offset, name, count) of every parameter list of LIMIT or more parameters."""
    found = []
    for match in re.finditer(r"\(", stripped):
        start = match.start()
        # The matching close parenthesis.
        depth, k, n = 0, start, len(stripped)
        while k < n:
            if stripped[k] == "(":
                depth += 1
            elif stripped[k] == ")":
                depth -= 1
                if depth == 0:
                    break
            k += 1
        if k >= n:
            continue
        inner = stripped[start + 1:k]
        if inner.count(",") < LIMIT - 1:
            continue
        items = split_top_level(inner)
        if len(items) < LIMIT:
            continue
        before = stripped[:start].rstrip()
        name_match = re.search(r"(operator\s*\S+|~?" + IDENT + r")\s*(<[^;{}()]*>)?$", before)
        name = name_match.group(1) if name_match else ""
        if name in KEYWORDS_NOT_NAMES:
            continue
        is_function_type = bool(re.search(r"\(\s*(\w+::)*\*\s*\w*\s*\)$", before)) or before.endswith("]")
        if not name and not is_function_type:
            # A function type such as std::function<int32_t(A, B, ...)> or a cast.
            if not re.search(r"(" + IDENT + r"|[*&>])\s*$", before):
                continue
        declared = sum(1 for item in items if looks_like_parameter(item))
        if declared * 2 < len(items) or declared < LIMIT // 2:
            continue
        if before.endswith("]"):
            name = "lambda"
        elif is_function_type:
            name_match = re.search(r"\(\s*(?:\w+::)*\*\s*(\w*)\s*\)$", before)
            name = (name_match.group(1) if name_match and name_match.group(1) else "") + "(*)"
        found.append((start, name, len(items)))
    return found


def check_file(path, root):
    with open(path, encoding="utf-8", errors="replace") as handle:
        text = handle.read()
    stripped = strip_source(text)
    rel = os.path.relpath(path, root).replace(os.sep, "/")
    problems = []
    for offset, name, count in find_parameter_lists(stripped):
        line = stripped.count("\n", 0, offset) + 1
        problems.append(f"{rel}:{line}: {name}({count} parameters)")
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    problems = []
    for top in FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    problems += check_file(os.path.join(folder, name), root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} parameter list(s) of {LIMIT} or more: pass an argument struct instead",
              file=sys.stderr)
        return 1
    print(f"parameters: no function of {', '.join(f + '/' for f in FOLDERS)} takes {LIMIT} or more")
    return 0


if __name__ == "__main__":
    sys.exit(main())
