#!/usr/bin/env python3
"""Every option that `rampwright --help` lists is in the man page with the same
words (so each default is stated once, alike in both), and in the driver's
option table of docs/driver.md.

    options_doc_check.py BINARY SOURCE_DIR
"""
import re
import subprocess
import sys


def help_options(text):
    """{'--opt': 'ARG words of the description'} from the usage text."""
    out, cur = {}, None
    for line in text.splitlines():
        m = re.match(r"  (--[a-z-]+(?:, --[a-z-]+)?)(?: ([A-Z][A-Za-z]*))?(?:\s+(.*))?$", line)
        if m:
            cur = m.group(1)
            out[cur] = " ".join(x for x in (m.group(2), m.group(3)) if x)
        elif cur and line.startswith("                      "):
            out[cur] += " " + line.strip()
        else:
            cur = None
    return out


def roff_plain(s):
    s = re.sub(r"\\f[BIRP]", "", s).replace("\\-", "-").replace("\\(aq", "'").replace("\\e", "\\")
    return " ".join(s.split())


def man_options(text):
    """The same shape from the man page's OPTIONS section (.TP entries)."""
    sec = text.split(".SH OPTIONS", 1)[1].split("\n.SH ", 1)[0]
    out = {}
    for entry in sec.split(".TP\n")[1:]:
        head, _, body = entry.partition("\n")
        m = re.match(r'\.(?:BI|B|BR) (.*)$', head)
        if not m:
            continue
        words = re.findall(r'"([^"]*)"|(\S+)', m.group(1))
        parts = [a or b for a, b in words]
        name = roff_plain(parts[0])
        arg = roff_plain(" ".join(parts[1:]))
        if head.startswith(".BR"):  # --help ", " --version
            name, arg = roff_plain("".join(parts)), ""
        body = "\n".join(l for l in body.splitlines() if not l.startswith(".PP"))
        out[name] = " ".join(x for x in (arg, roff_plain(body.split("\n.PP")[0])) if x)
    return out


def main():
    binary, src = sys.argv[1], sys.argv[2]
    usage = subprocess.run([binary, "--help"], capture_output=True, text=True, check=True).stdout
    usage = usage.split("\n\nHere ", 1)[0]
    helps = help_options(usage)
    mans = man_options(open(f"{src}/packaging/rampwright.6", encoding="utf-8").read())
    driver = open(f"{src}/docs/driver.md", encoding="utf-8").read()
    bad = []
    if len(helps) < 10:
        bad.append(f"--help lists only {len(helps)} options: the usage text did not parse")
    for name, words in helps.items():
        if name not in mans:
            bad.append(f"{name}: in --help, not in the man page")
        elif mans[name] != words:
            bad.append(f"{name}: --help says\n    {words}\n  the man page says\n    {mans[name]}")
        for opt in name.split(", "):
            if f"`{opt}" not in driver:
                bad.append(f"{opt}: not in docs/driver.md's option table")
    for name in mans:
        if name not in helps:
            bad.append(f"{name}: in the man page, not in --help")
    for b in bad:
        print("options_doc_check:", b, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
