#!/usr/bin/env python3
"""The translation template po/rampwright.pot, and the check of the shipped
languages.

The template holds every text a player sees, in English:
  - the scenes' texts (assets/scenes/*.json, written by
    tools/make_gui_scene.py and tools/make_gameplay_scene.py), each with its
    numbers written "{}" as the game looks them up ("Levels 1-5" is
    "Levels {}-{}"); a text with no letter left ("0:00.0", " 1500") is
    shown as it is;
  - the code's texts marked rw::marked("...") or shown through
    rw::translate("...") (xgettext);
  - the desktop entry and the AppStream metainfo (xgettext; msgfmt writes
    the translated files at build time).

  tools/make_pot.py            writes po/rampwright.pot
  tools/make_pot.py --check    fails when the template is not what the tree
                               gives, or a po/*.po leaves a text out, has a
                               fuzzy or empty translation, or a translation
                               with other "{}" than its text
"""
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
POT = os.path.join(ROOT, "po", "rampwright.pot")
SCENES = ["assets/scenes/GUI.json", "assets/scenes/GamePlay.json"]
CODE_FOLDERS = ["ads", "app", "autopilot", "editor", "engine", "gameplay", "hud", "menu", "objectives",
                "playertracks", "progress", "replays", "settings", "showroom", "trackkit", "vehicle"]
DESKTOP = ["packaging/dev.rampwright.game.desktop", "packaging/dev.rampwright.game.metainfo.xml"]

# A number as the game finds it in a shown text: digits, with ':' or '.'
# between digits (engine/translations.cpp does the same).
NUMBER = re.compile(r"[0-9]+(?:[:.][0-9]+)*")


def pattern(text):
    return NUMBER.sub("{}", text)


def scene_texts():
    """(pattern, scene file) of every shown text of the scenes, in order."""
    out = []

    def walk(node, key, where):
        if isinstance(node, dict):
            for k, v in node.items():
                walk(v, k, where)
        elif isinstance(node, list):
            for v in node:
                walk(v, key, where)
        elif key == "text" and isinstance(node, str):
            p = pattern(node)
            if re.search(r"[A-Za-z]", p):
                out.append((p, where))

    for scene in SCENES:
        with open(os.path.join(ROOT, scene), encoding="utf-8") as f:
            walk(json.load(f), None, scene)
    return out


def quote(s):
    s = s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    if "\n" not in s:
        return '"%s"' % s
    parts = s.split("\n")
    lines = ['""'] + ['"%s\\n"' % p for p in parts[:-1]] + (['"%s"' % parts[-1]] if parts[-1] else [])
    return "\n".join(lines)


def code_files():
    out = []
    for folder in CODE_FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    out.append(os.path.relpath(os.path.join(dirpath, name), ROOT))
    return sorted(out)


def build_template(path):
    with tempfile.TemporaryDirectory() as tmp:
        scenes = os.path.join(tmp, "scenes.pot")
        seen = {}
        for text, where in scene_texts():
            seen.setdefault(text, [])
            if where not in seen[text]:
                seen[text].append(where)
        with open(scenes, "w", encoding="utf-8") as f:
            f.write('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n\n')
            for text, wheres in seen.items():
                f.write("#: %s\n" % " ".join(wheres))
                if "{}" in text:
                    f.write("#. each {} is a number, put back in its order\n")
                f.write("msgid %s\nmsgstr \"\"\n\n" % quote(text))
        code = os.path.join(tmp, "code.pot")
        subprocess.run(["xgettext", "--language=C++", "--from-code=UTF-8", "--keyword=marked",
                        "--keyword=translate", "--add-comments=TRANSLATORS:", "--sort-by-file",
                        "--omit-header", "--add-location=file", "-o", code] + code_files(), cwd=ROOT, check=True)
        desktop = os.path.join(tmp, "desktop.pot")
        subprocess.run(["xgettext", "--from-code=UTF-8", "--omit-header", "--add-location=file", "-o", desktop] + DESKTOP,
                       cwd=ROOT, check=True)
        parts = [p for p in (scenes, code, desktop) if os.path.exists(p)]
        merged = os.path.join(tmp, "all.pot")
        subprocess.run(["msgcat", "--use-first", "-o", merged] + parts, check=True)
        with open(merged, encoding="utf-8") as f:
            body = f.read()
    header = ('# The texts Rampwright shows, in English: written by tools/make_pot.py.\n'
              'msgid ""\nmsgstr ""\n"Project-Id-Version: rampwright\\n"\n'
              '"MIME-Version: 1.0\\n"\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
              '"Content-Transfer-Encoding: 8bit\\n"\n')
    # Drop msgcat's own header entry (the first block).
    body = body.split("\n\n", 1)[1] if body.startswith('msgid ""') else body
    with open(path, "w", encoding="utf-8") as f:
        f.write(header + "\n" + body)


def read_po(path):
    """{msgid: (msgstr, fuzzy)} of a .po file (no plurals are used)."""
    entries = {}
    msgid = msgstr = None
    fuzzy = False
    field = None
    obsolete = False

    def flush():
        if msgid is not None and msgid != "" and not obsolete:
            entries[msgid] = (msgstr or "", fuzzy)

    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("#~"):
                obsolete = True
                continue
            if line.startswith("#,") and "fuzzy" in line:
                fuzzy = True
            elif line.startswith("msgid "):
                flush()
                obsolete = False
                msgid, msgstr, field = json.loads(line[6:]), None, "id"
            elif line.startswith("msgstr "):
                msgstr, field = json.loads(line[7:]), "str"
            elif line.startswith('"'):
                s = json.loads(line)
                if field == "id":
                    msgid += s
                else:
                    msgstr += s
            elif not line.strip():
                flush()
                msgid = msgstr = None
                fuzzy = False
                field = None
    flush()
    return entries


def check():
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "fresh.pot")
        build_template(fresh)
        want = read_po(fresh)
    have = read_po(POT)
    for m in sorted(set(want) - set(have)):
        problems.append("po/rampwright.pot lacks %r (run tools/make_pot.py)" % m)
    for m in sorted(set(have) - set(want)):
        problems.append("po/rampwright.pot holds %r, which nothing shows any more (run tools/make_pot.py)" % m)
    for text, _ in scene_texts():
        if text not in have:
            problems.append("the scenes show %r, which po/rampwright.pot lacks" % text)
    languages = sorted(n[:-3] for n in os.listdir(os.path.join(ROOT, "po")) if n.endswith(".po"))
    for lang in languages:
        po = read_po(os.path.join(ROOT, "po", lang + ".po"))
        for m in want:
            if m not in po:
                problems.append("po/%s.po lacks %r" % (lang, m))
                continue
            s, fuzzy = po[m]
            if not s or fuzzy:
                problems.append("po/%s.po: %r is %s" % (lang, m, "fuzzy" if fuzzy else "not translated"))
            elif s.count("{}") != m.count("{}"):
                problems.append("po/%s.po: %r has %d {} but its translation %r has %d" %
                                (lang, m, m.count("{}"), s, s.count("{}")))
        r = subprocess.run(["msgfmt", "--check", "-o", os.devnull, os.path.join(ROOT, "po", lang + ".po")],
                           capture_output=True, text=True)
        if r.returncode != 0:
            problems.append("msgfmt refuses po/%s.po: %s" % (lang, r.stderr.strip()))
    for p in problems:
        print(p)
    print("%d texts, languages en %s: %s" % (len(want), " ".join(languages), "ok" if not problems else
                                             "%d problems" % len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    if "--check" in sys.argv[1:]:
        sys.exit(check())
    build_template(POT)
    print("wrote", os.path.relpath(POT, ROOT))
