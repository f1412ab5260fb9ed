#!/usr/bin/env python3
"""The layer check finds each kind of fault, in a small tree of three layers
(app/ above dialogs/ above base/) that one case at a time spoils."""
import os
import tempfile
import unittest

import check_layers

CLEAN = {
    "app/DEPS": "# the top\ndialogs\nbase\n",
    "app/main.cpp": '#include "dialogs/dlg.h"\n#include "base/handle.h"\n',
    "dialogs/DEPS": "base  # below\n",
    "dialogs/dlg.h": '#include "base/handle.h"\n#include "generated.h"\n',
    "dialogs/dlg.cpp": '#include "dlg.h"\n',
    "base/DEPS": "",
    "base/handle.h": "",
    "CMakeLists.txt": "add_subdirectory(app)\n",
}
GRAPH = (
    "# target\ttype\tsource folders\tlinks\n"
    "app_lib\tSTATIC_LIBRARY\tapp\tdialogs_lib base_lib user32\n"
    "dialogs_lib\tSTATIC_LIBRARY\tdialogs\tbase_lib\n"
    "base_lib\tSTATIC_LIBRARY\tbase\tkernel32\n"
    "program\tEXECUTABLE\tapp base\tapp_lib\n"
    "bench_lib\tSTATIC_LIBRARY\tbench dialogs\tapp_lib\n"
)

# (case, files changed or added (None removes), graph lines replaced, the fault expected)
CASES = [
    ("an include upwards", {"base/handle.h": '#include "dialogs/dlg.h"\n'}, {},
     "base/handle.h includes dialogs/dlg.h: base/DEPS does not name dialogs"),
    ("an include sideways", {"dialogs/DEPS": "\n"}, {},
     "dialogs/dlg.h includes base/handle.h: dialogs/DEPS does not name base"),
    ("a folder without its rule", {"dialogs/DEPS": None}, {}, "dialogs/: holds sources but has no DEPS"),
    ("a rule that names no folder", {"base/DEPS": "support\n"}, {}, "base/DEPS: support is no folder of the layers"),
    ("rules in a circle", {"base/DEPS": "app\n"}, {}, "the rules run in a circle"),
    ("a link upwards", {}, {"dialogs_lib": "dialogs_lib\tSTATIC_LIBRARY\tdialogs\tbase_lib app_lib\n"},
     "dialogs_lib (dialogs/) links app_lib (app/): dialogs/DEPS does not name app"),
    ("a library of two folders", {}, {"dialogs_lib": "dialogs_lib\tSTATIC_LIBRARY\tdialogs base\t\n"},
     "library dialogs_lib has sources in dialogs, base"),
    ("sources gathered", {"dialogs/CMakeLists.txt": "file(GLOB srcs *.cpp)\n"}, {},
     "dialogs/CMakeLists.txt: gathers files with file(GLOB)"),
]


def make_tree(root, changes):
    files = dict(CLEAN)
    files.update(changes)
    for path, text in files.items():
        if text is None:
            continue
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as fh:
            fh.write(text)


def make_graph(root, replaced):
    lines = [replaced.get(line.split("\t", 1)[0], line) for line in GRAPH.splitlines(keepends=True)]
    path = os.path.join(root, "link_graph.txt")
    with open(path, "w", encoding="utf-8") as fh:
        fh.writelines(lines)
    return path


class LayerCheck(unittest.TestCase):
    def faults(self, changes, replaced):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, changes)
            graph = make_graph(root, replaced)
            return check_layers.check(root, [graph])

    def test_the_clean_tree_has_no_fault(self):
        self.assertEqual(self.faults({}, {}), [])

    def test_each_fault_is_named(self):
        for case, changes, replaced, expected in CASES:
            with self.subTest(case):
                faults = self.faults(changes, replaced)
                self.assertTrue(any(expected in f for f in faults), f"{case}: {faults}")

    def test_a_missing_graph_is_a_fault(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {})
            faults = check_layers.check(root, [os.path.join(root, "none.txt")])
        self.assertEqual(len(faults), 1)
        self.assertIn("no link graph", faults[0])


if __name__ == "__main__":
    unittest.main()
