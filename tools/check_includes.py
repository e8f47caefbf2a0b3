#!/usr/bin/env python3
"""Checks the include direction of the source tree against the README.

The README's layout table gives every folder with sources a row, and says
which folders it builds on. An engine folder (`engine/` itself, the engine
core, or one of its subfolders) may include its own files, the engine core
and the engine folders its row names, and no game folder. A game folder may
include its own files, any engine folder, `progress/` and the folders its row
names. The rows must not build on each other in a cycle. Prints each
offending line as file:line and exits 1 when there is one.

The build links one library per folder against the libraries of its row
(CMakeLists.txt reads the rows with --rows), so a call the table does not
allow also fails to link.

    python3 tools/check_includes.py [SOURCE_DIR]
    python3 tools/check_includes.py --rows [SOURCE_DIR]   # folder:dep dep ... per line
"""

import os
import re
import sys

ROW = re.compile(r"^\|\s*`([a-z_]+(?:/[a-z_]+)*)/`\s*\|([^|]*)\|")
FOLDER = re.compile(r"`([a-z_]+(?:/[a-z_]+)*)/`")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([a-z_]+(?:/[a-z_]+)*)/[^"/]*"')
ALWAYS = {"progress"}  # every game folder builds on it
UNCHECKED = {"app", "tests", "bench", "tools", "assets", "scripts", "docs", "packaging", "po"}
ENGINE = "engine"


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


def is_engine(folder):
    return folder == ENGINE or folder.startswith(ENGINE + "/")


def owner(path, checked):
    """The checked folder a path (a file or an include) belongs to: the
    longest one it lies in, or None."""
    best = None
    for f in checked:
        if (path == f or path.startswith(f + "/")) and (best is None or len(f) > len(best)):
            best = f
    return best


def source_dirs(src):
    """Every directory (relative) that holds sources itself, outside the
    unchecked trees."""
    out = []
    for root, dirs, files in os.walk(src):
        rel = os.path.relpath(root, src)
        if rel == ".":
            dirs[:] = [d for d in dirs if not d.startswith((".", "build")) and d not in UNCHECKED]
            continue
        if any(f.endswith((".h", ".cpp")) for f in files):
            out.append(rel.replace(os.sep, "/"))
    return sorted(out)


def cycle(table):
    """One cycle among the rows as a list of folders, or None."""
    state = {}
    stack = []

    def visit(f):
        state[f] = 1
        stack.append(f)
        for d in sorted(table.get(f, ())):
            if state.get(d) == 1:
                return stack[stack.index(d):] + [d]
            if d not in state:
                found = visit(d)
                if found:
                    return found
        stack.pop()
        state[f] = 2
        return None

    for f in sorted(table):
        if f not in state:
            found = visit(f)
            if found:
                return found
    return None


def allowed_for(folder, table, checked):
    if is_engine(folder):
        return {folder, ENGINE} | table[folder]
    engine = {f for f in checked if is_engine(f)}
    return {folder} | ALWAYS | engine | table[folder]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    src = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    table = layout(os.path.join(src, "README.md"))
    checked = {f for f in table if f.split("/")[0] not in UNCHECKED}
    if "--rows" in sys.argv:
        for f in sorted(checked):
            print(f + ":" + " ".join(sorted(table[f])))
        return 0
    if not any(not is_engine(f) for f in checked):
        print("check_includes: no game folders found in the README's layout table", file=sys.stderr)
        return 1
    bad = []
    for d in source_dirs(src):
        if d not in table:
            bad.append(f"{d}/: a folder with sources that the README's layout table does not list")
    for f in sorted(checked):
        for dep in sorted(table[f] - checked):
            bad.append(f"README layout table: {f}/ builds on {dep}/, which has no row")
        if is_engine(f) and any(not is_engine(d) for d in table[f]):
            bad.append(f"README layout table: {f}/ is an engine folder and builds on a game folder")
    loop = cycle({f: table[f] & checked for f in checked})
    if loop:
        bad.append("README layout table: the rows build on each other in a cycle: " + " -> ".join(loop))
    for folder in sorted(checked):
        allowed = allowed_for(folder, table, checked)
        directory = os.path.join(src, folder)
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            path = os.path.join(directory, name)
            if not name.endswith((".h", ".cpp")) or not os.path.isfile(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as fh:
                for n, line in enumerate(fh, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = owner(m.group(1), checked)
                    if target is None or target in allowed:
                        continue
                    rel = os.path.relpath(path, src)
                    if is_engine(folder) and not is_engine(target):
                        why = f"{folder}/ is engine code and includes no game folder"
                    else:
                        names = sorted(allowed - {folder, ENGINE} - ({f for f in checked if is_engine(f)}
                                                                   if not is_engine(folder) else set()))
                        base = "the engine core" if is_engine(folder) else "engine/, progress/"
                        why = f"{folder}/ builds on {base}" + (", " + ", ".join(n + "/" for n in names
                                                                              if n not in ALWAYS) if names else "")
                    bad.append(f"{rel}:{n}: {line.strip()}   ({why}; see the README's layout table)")
    for b in bad:
        print(b, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
