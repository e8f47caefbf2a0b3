#!/usr/bin/env python3
"""Every sample session in the docs is what the game answers today.

A sample is an indented block in README.md or docs/*.md that starts with
a command line

    $ printf 'COMMANDS' | build/dev/rampwright --headless [OPTIONS]

followed by the answer lines it prints. The check runs each command with
BINARY in place of build/dev/rampwright (a `/tmp/rw...` folder in it
becomes a fresh temporary one) and compares the answers line for line.

    docs_samples_check.py BINARY SOURCE_DIR            check
    docs_samples_check.py BINARY SOURCE_DIR --write    put today's answers in
"""
import glob
import os
import re
import shlex
import subprocess
import sys
import tempfile

PROMPT = re.compile(r"^    \$ (printf '((?:[^'\\]|\\.)*)' \| build/dev/rampwright --headless(.*))$")


def samples(path):
    """(index of the command line, command match, [answer lines]) of a file."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    out = []
    for i, line in enumerate(lines):
        m = PROMPT.match(line)
        if not m:
            continue
        answers = []
        j = i + 1
        while j < len(lines) and lines[j].startswith("    ") and not PROMPT.match(lines[j]):
            answers.append(lines[j][4:])
            j += 1
        out.append((i, m, answers))
    return lines, out


def run(binary, m):
    commands = m.group(2).encode().decode("unicode_escape")
    with tempfile.TemporaryDirectory() as tmp:
        args = [a if not a.startswith("/tmp/rw") else os.path.join(tmp, "data") for a in shlex.split(m.group(3))]
        env = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
        r = subprocess.run([binary, "--headless"] + args, input=commands, capture_output=True, text=True,
                           timeout=120, cwd=tmp, env=env)
    return r.stdout.rstrip("\n").split("\n") if r.stdout else []


def main():
    binary, root = os.path.abspath(sys.argv[1]), sys.argv[2]
    write = "--write" in sys.argv[3:]
    files = [os.path.join(root, "README.md")] + sorted(glob.glob(os.path.join(root, "docs", "*.md")))
    stale = 0
    found = 0
    for path in files:
        lines, found_here = samples(path)
        for i, m, answers in reversed(found_here):
            found += 1
            now = run(binary, m)
            if now == answers:
                continue
            stale += 1
            name = os.path.relpath(path, root)
            if write:
                lines[i + 1:i + 1 + len(answers)] = ["    " + a for a in now]
                print("%s:%d: sample rewritten" % (name, i + 1))
            else:
                print("%s:%d: the sample `%s` is stale" % (name, i + 1, m.group(1)))
                for k in range(max(len(now), len(answers))):
                    a = answers[k] if k < len(answers) else "(nothing)"
                    b = now[k] if k < len(now) else "(nothing)"
                    if a != b:
                        print("  documented: %s\n  answered:   %s" % (a, b))
        if write:
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
    if found == 0:
        print("no samples found: the check reads nothing")
        return 1
    print("%d samples, %d stale" % (found, stale))
    return 1 if stale and not write else 0


if __name__ == "__main__":
    sys.exit(main())
