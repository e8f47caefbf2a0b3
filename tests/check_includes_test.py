#!/usr/bin/env python3
"""The include check holds a tree to its layout table: one small tree that
passes, and a table of one-line changes, each with the refusal it must draw."""

import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tools", "check_includes.py")

ROWS = {
    "engine": "",
    "engine/audio": "",
    "engine/widgets": "`engine/audio/`",
    "flow": "",
    "objectives": "`flow/`",
    "ads": "`flow/` `objectives/`",
    "progress": "",
}
FILES = {
    "engine/scene.cpp": '#include "engine/scene.h"\n',
    "engine/audio/mix.cpp": '#include "engine/scene.h"\n',
    "engine/widgets/button.cpp": '#include "engine/audio/mix.h"\n#include "engine/scene.h"\n',
    "flow/flow.h": '#include "engine/scene.h"\n',
    "objectives/fail.cpp": '#include "flow/flow.h"\n#include "engine/widgets/button.h"\n#include "progress/keys.h"\n',
    "ads/ads.cpp": '#include "objectives/fail.h"\n',
    "progress/keys.cpp": "",
}


def run(rows, files):
    with tempfile.TemporaryDirectory() as root:
        table = "".join(f"| `{f}/` | {deps} | |\n" for f, deps in rows.items())
        with open(os.path.join(root, "README.md"), "w") as fh:
            fh.write("## Layout\n\n| folder | builds on | what |\n|---|---|---|\n" + table)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as fh:
                fh.write(text)
        p = subprocess.run([sys.executable, TOOL, root], capture_output=True, text=True)
        rows_out = subprocess.run([sys.executable, TOOL, "--rows", root], capture_output=True, text=True).stdout
        return p.returncode, p.stderr, rows_out


class IncludeCheck(unittest.TestCase):
    def test_the_tree_as_laid_out_passes_and_its_rows_are_read(self):
        rc, err, rows = run(ROWS, FILES)
        self.assertEqual((rc, err), (0, ""))
        self.assertIn("engine/widgets:engine/audio\n", rows)
        self.assertIn("ads:flow objectives\n", rows)

    def test_each_break_of_the_layout_is_refused(self):
        cases = [
            ("an engine subfolder includes one its row does not name",
             {}, {"engine/audio/mix.cpp": '#include "engine/widgets/button.h"\n'},
             "engine/audio/mix.cpp:1: #include \"engine/widgets/button.h\""),
            ("the engine core includes a subfolder",
             {}, {"engine/scene.cpp": '#include "engine/audio/mix.h"\n'}, "engine/scene.cpp:1:"),
            ("an engine folder includes a game folder",
             {}, {"engine/widgets/button.cpp": '#include "flow/flow.h"\n'}, "includes no game folder"),
            ("a game folder includes one its row does not name",
             {}, {"objectives/fail.cpp": '#include "ads/ads.h"\n'}, "objectives/fail.cpp:1: #include \"ads/ads.h\""),
            ("a folder with sources has no row",
             {}, {"engine/window/view.cpp": ""}, "engine/window/: a folder with sources"),
            ("rows build on each other in a cycle",
             {"engine/audio": "`engine/widgets/`"}, {}, "cycle: engine/audio -> engine/widgets -> engine/audio"),
            ("a row names a folder with no row",
             {"flow": "`menu/`"}, {}, "flow/ builds on menu/, which has no row"),
        ]
        for why, rows, files, said in cases:
            with self.subTest(why):
                rc, err, _ = run({**ROWS, **rows}, {**FILES, **files})
                self.assertEqual(rc, 1, err)
                self.assertIn(said, err)


if __name__ == "__main__":
    unittest.main()
