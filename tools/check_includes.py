#!/usr/bin/env python3
"""Checks the include direction of the source tree against the README.

The README's layout table says, for each game folder, which other game
folders it builds on. A game folder may include `engine/`, `progress/`, its
own files and those folders; `engine/` includes no game folder. Prints each
offending line as file:line and exits 1 when there is one.

    python3 tools/check_includes.py [SOURCE_DIR]
"""

import os
import re
import sys

ROW = re.compile(r"^\|\s*`([a-z_]+)/`\s*\|([^|]*)\|")
FOLDER = re.compile(r"`([a-z_]+)/`")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+)/[^"]*"')
ALWAYS = {"engine", "progress"}
UNCHECKED = {"app", "tests", "bench", "tools", "assets", "scripts"}


def layout(readme):
    """{folder: set of folders it builds on} from the README's layout table."""
    table = {}
    in_layout = False
    for line in open(readme, encoding="utf-8"):
        if line.startswith("## "):
            in_layout = line.strip() == "## Layout"
            continue
        m = ROW.match(line) if in_layout else None
        if m:
            table[m.group(1)] = set(FOLDER.findall(m.group(2)))
    return table


def sources(src, folder):
    for root, _, files in os.walk(os.path.join(src, folder)):
        for f in sorted(files):
            if f.endswith((".h", ".cpp")):
                yield os.path.join(root, f)


def main():
    src = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    table = layout(os.path.join(src, "README.md"))
    game = {f for f in table if f not in UNCHECKED and f != "engine"}
    if not game:
        print("check_includes: no game folders found in the README's layout table", file=sys.stderr)
        return 1
    known = game | {"engine"}
    bad = []
    for folder in sorted(known):
        allowed = {"engine"} if folder == "engine" else ALWAYS | {folder} | table[folder]
        for path in sources(src, folder):
            with open(path, encoding="utf-8", errors="replace") as fh:
                for n, line in enumerate(fh, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if target in known and target not in allowed:
                        rel = os.path.relpath(path, src)
                        why = "engine/ includes no game folder" if folder == "engine" else \
                            f"{folder}/ builds on {', '.join(sorted(allowed - {folder}))}"
                        bad.append(f"{rel}:{n}: {line.strip()}   ({why}; see the README's layout table)")
    # A folder with sources that the table does not name is unchecked: say so.
    for entry in sorted(os.listdir(src)):
        full = os.path.join(src, entry)
        if (os.path.isdir(full) and not entry.startswith((".", "build")) and entry not in table
                and entry not in UNCHECKED and any(sources(src, entry))):
            bad.append(f"{entry}/: a folder with sources that the README's layout table does not list")
    for b in bad:
        print(b, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
