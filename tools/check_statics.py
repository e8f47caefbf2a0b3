#!/usr/bin/env python3
"""The game's folders hold no mutable statics: no class-wide pointer to "the
current" component, no initialise-once flag, no process-wide cache. Components
find each other through the scene (Scene::latest) and keep per-run state in
the engine, so two engines in one process never share anything.

Flags a `static` (or `thread_local`) variable that is not const or
constexpr, at any scope, in the .h and .cpp files of the folders given on the
command line. Usage: check_statics.py ROOT FOLDER...; exits 1 with the
offending lines."""

import pathlib
import re
import sys

STATIC = re.compile(r"\b(static|thread_local)\s+(?!constexpr\b|const\b|inline\s+constexpr\b|_)")


def code_of(line):
    """The line without its comment and string literals."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    return line.split("//", 1)[0]


def offending(line):
    code = code_of(line)
    m = STATIC.search(code)
    if not m:
        return False
    rest = code[m.end():]
    # A function: its name is followed by its parameters before any `=`, `;` or `{`.
    head = re.split(r"[=;{]", rest, maxsplit=1)[0]
    if "(" in head:
        return False
    # `static T const x` and `static const`-after-type spellings are still const.
    return not re.search(r"\bconst\b", head)


def main():
    root = pathlib.Path(sys.argv[1])
    bad = []
    for folder in sys.argv[2:]:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for n, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                if offending(line):
                    bad.append(f"{path.relative_to(root)}:{n}: a mutable static in a game folder: {line.strip()}")
    for b in bad:
        print(b, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
