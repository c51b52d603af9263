#!/usr/bin/env python3
"""Fails when application code reaches a collaborator by look-up instead of being handed it.

The composition root (app/src/di/) builds everything from the service locator `sl`, and a screen
reads its state holders from the window's providers (readHolder / findHolder); everything below a
screen is handed what it needs. So outside app/src/di/ and the screens, no file calls the locator
(`sl.`), the window's holders (`readHolder`, `findHolder`, `windowHolders()`), the process's
shared log (`LogHub::shared()`, which is the foundation libraries' alone), the root navigator
(`NavigatorKey::root()`: what lies below a screen is handed a Navigator), the process's clock
(`Clock::current()`) or the subscription route hook (`SubscriptionNavigation::goToSubscription`,
`::road()`: what lies below a screen is handed a GoToSubscription). A screen is a page the router
builds: a class of app/src/presentation/screens/ that the route table (the files of app/src/di/
that name a `PageRoute`, and the functions of app/src/di/ returning a `QWidget*` that they call)
makes with `new X`, `X::make()` or `X::page()`, or a function of app/src/presentation/screens/
returning a `QWidget*` that the table calls; the header that declares it and the source of the
same name are screen files, whatever their names say. presentation/window_holders.* define the
look-up.

Usage: check_lookups.py <source root>
"""

import re
import sys
from pathlib import Path

import source_check

LOOKUPS = [
    (re.compile(r"\bsl\s*\.\s*\w+"), "the service locator"),
    (re.compile(r"\b(readHolder|findHolder)\s*<"), "the window's holders"),
    (re.compile(r"\bwindowHolders\s*\(\s*\)"), "the window's holders"),
    (re.compile(r"\bLogHub\s*::\s*shared\s*\("), "the process's shared log"),
    (re.compile(r"\bNavigatorKey\s*::\s*root\s*\(\s*\)"), "the root navigator"),
    (re.compile(r"\bClock\s*::\s*current\s*\(\s*\)"), "the process's clock"),
    (re.compile(r"\bSubscriptionNavigation\s*::\s*(goToSubscription|road)\s*\("), "the subscription route hook"),
]
ALLOWED_FOLDERS = ("app/src/di/",)
ALLOWED_FILES = ("app/src/presentation/window_holders.h", "app/src/presentation/window_holders.cpp")
# The subscription route hook's own definition.
ALLOWED_FILES += ("app/src/presentation/navigation/subscription_navigation.h", "app/src/presentation/navigation/subscription_navigation.cpp")
ROOT = "app/src/di"
SCREENS = "app/src/presentation/screens"
COMMENT = re.compile(r"//.*$")
STRING = re.compile(r'"(\\.|[^"\\])*"')
ROUTE_TABLE = re.compile(r"\bPageRoute\b")
BUILT = re.compile(r"\bnew\s+(\w+)|\b(\w+)\s*::\s*(?:make|page)\s*\(")
NAMED = re.compile(r"\b([A-Za-z_]\w*)\b")
CLASS = re.compile(r"^\s*class\s+(\w+)\b[^;]*$", re.M)
PAGE_FUNCTION = re.compile(r"^QWidget\s*\*\s*(\w+)\s*\(", re.M)
CALLED = re.compile(r"\b(\w+)\s*\(")


def code_of(path):
    """The file's text without its comments and with its strings emptied."""
    text = path.read_text(encoding="utf-8", errors="replace")
    return "\n".join(COMMENT.sub("", STRING.sub('""', line)) for line in text.splitlines())


def page_builders(code):
    """Each function of code that returns a QWidget*: name -> body."""
    bodies = {}
    for match in re.finditer(r"^\s*QWidget\s*\*\s*(\w+)\s*\([^;{}]*\)\s*\{", code, re.M):
        depth, end = 1, match.end()
        while depth and end < len(code):
            depth += {"{": 1, "}": -1}.get(code[end], 0)
            end += 1
        bodies.setdefault(match.group(1), code[match.end():end])
    return bodies


def route_table(root):
    """The code the router's pages are built by: the route table and the page builders of the
    composition root that it calls."""
    files = sorted((root / ROOT).glob("*.cpp")) if (root / ROOT).is_dir() else []
    codes = {path: code_of(path) for path in files}
    functions = {}
    for code in codes.values():
        for name, body in page_builders(code).items():
            functions.setdefault(name, body)
    table = [code for code in codes.values() if ROUTE_TABLE.search(code)]
    seen = set()
    pending = list(table)
    while pending:
        for name in NAMED.findall(pending.pop()):
            if name in functions and name not in seen:
                seen.add(name)
                table.append(functions[name])
                pending.append(functions[name])
    return "\n".join(table)


def screen_files(root):
    """The files of the pages the router builds (see the module's text), relative to root."""
    table = route_table(root)
    built = {a or b for a, b in BUILT.findall(table)}
    called = set(CALLED.findall(table))
    screens = set()
    folder = root / SCREENS
    for header in sorted(folder.rglob("*.h")) if folder.is_dir() else []:
        code = code_of(header)
        if built & set(CLASS.findall(code)) or called & set(PAGE_FUNCTION.findall(code)):
            stem = header.relative_to(root).with_suffix("").as_posix()
            screens |= {stem + ".h", stem + ".cpp"}
    return screens


def may_look_up(relative, screens):
    return relative.startswith(ALLOWED_FOLDERS) or relative in ALLOWED_FILES or relative in screens


def violations(root):
    found = []
    source = root / "app" / "src"
    if not source.is_dir():
        return found
    screens = screen_files(root)
    for path in sorted(source.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        if may_look_up(relative, screens):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            code = COMMENT.sub("", STRING.sub('""', line))
            for pattern, what in LOOKUPS:
                match = pattern.search(code)
                if match:
                    found.append(f"{relative}:{number}: looks up {what} ({match.group(0).strip()}): hand it in")
    return found


if __name__ == "__main__":
    sys.exit(source_check.run(__doc__, violations, "look-up(s) outside the composition root and the screens",
                              "only the composition root and the screens look collaborators up"))
