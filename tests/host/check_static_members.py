#!/usr/bin/env python3
"""Fails on a static data member that is initialised in its class without
constexpr or inline.

Such a member is only declared there. A use that binds a reference to it
(EXPECT_EQ, std::max, a const DWORD& parameter) needs a definition, which
the optimiser hides by folding the value in: the program links at -O2 and
not at -O0. Written constexpr (inline since C++17) it is defined where it
stands, and every build links.

    check_static_members.py ROOT
"""
import os
import re
import sys

SKIP_DIRS = {".git", "build", "corpus"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

# A comment, a string or character literal, or a preprocessor line (with its
# continuations): blanked out, keeping the line breaks so that the line
# numbers stay right.
LEXEME = re.compile(
    r"//[^\n]*|/\*.*?\*/|R\"([^(\s]*)\(.*?\)\1\"|\"(?:\\.|[^\"\\\n])*\"|'(?:\\.|[^'\\\n])*'"
    r"|^[ \t]*#(?:\\\n|[^\n])*",
    re.S | re.M,
)
ACCESS = re.compile(r"^\s*(?:public|protected|private)\s*:(?!:)")
CLASS_HEAD = re.compile(r"\b(?:class|struct|union)\b")
STATIC_CONST = re.compile(r"^\s*(?:static\s+const|const\s+static)\b")


def blank(match):
    return re.sub(r"[^\n]", " ", match.group(0))


def statement(head):
    """The declaration a head of text holds, without leading access labels."""
    while True:
        stripped = ACCESS.sub("", head, count=1)
        if stripped == head:
            return head
        head = stripped


def is_class_head(head):
    head = statement(head)
    return (
        CLASS_HEAD.search(head) is not None
        and "(" not in head
        and "=" not in head
        and not re.search(r"\benum\b", head)
    )


def is_initialised_static_const(head):
    head = statement(head)
    return (
        STATIC_CONST.search(head) is not None
        and not re.search(r"\b(?:constexpr|inline)\b", head)
        and "(" not in head.split("=", 1)[0]
    )


def findings(text):
    """(line, declaration) of each such member in one file's text."""
    code = LEXEME.sub(blank, text)
    scopes = []  # True for a class body
    head_start = 0
    found = []
    for i, c in enumerate(code):
        if c not in "{};":
            continue
        head = code[head_start:i]
        in_class = bool(scopes) and scopes[-1]
        if in_class and c in "{;" and is_initialised_static_const(head):
            if c == ";" and "=" in head or c == "{":
                declaration = statement(head).lstrip()  # a tail of head
                line = code.count("\n", 0, i - len(declaration)) + 1
                found.append((line, " ".join(declaration.split())))
        if c == "{":
            scopes.append(is_class_head(head))
        elif c == "}" and scopes:
            scopes.pop()
        head_start = i + 1
    return found


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    root = argv[1]
    bad = 0
    checked = 0
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith("."))
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            checked += 1
            for line, declaration in findings(text):
                bad += 1
                print(f"{os.path.relpath(path, root)}:{line}: {declaration}: "
                      "initialised in its class without constexpr, it links only where optimised")
    print(f"{checked} files checked, {bad} static members initialised in their class without constexpr")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
