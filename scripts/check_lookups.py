#!/usr/bin/env python3
"""Fails when application code reaches a collaborator by look-up instead of being handed it.

The composition root (app/src/di/) builds everything from the service locator `sl`, and a screen
reads its state holders from the window's providers (readHolder / findHolder); everything below a
screen is handed what it needs. So outside app/src/di/ and the screens, no file calls the locator
(`sl.`), the window's holders (`readHolder`, `findHolder`, `windowHolders()`), the process's
shared log (`LogHub::shared()`, which is the foundation libraries' alone), the root navigator
(`NavigatorKey::root()`: what lies below a screen is handed a Navigator), the process's clock
(`Clock::current()`) or the subscription route hook (`SubscriptionNavigation::goToSubscription`,
`::road()`: what lies below a screen is handed a GoToSubscription). A screen file is one
under app/src/presentation/screens/ whose name has "screen" as a word of it (home_screen.cpp,
screen_auth.cpp, subscription_screen_desktop.cpp); presentation/window_holders.* define the look-up.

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
SCREENS = "app/src/presentation/screens/"
SCREEN_NAME = re.compile(r"(^|_)screen(_|$)")
COMMENT = re.compile(r"//.*$")
STRING = re.compile(r'"(\\.|[^"\\])*"')


def may_look_up(relative):
    if relative.startswith(ALLOWED_FOLDERS) or relative in ALLOWED_FILES:
        return True
    if relative.startswith(SCREENS):
        return bool(SCREEN_NAME.search(Path(relative).stem))
    return False


def violations(root):
    found = []
    source = root / "app" / "src"
    if not source.is_dir():
        return found
    for path in sorted(source.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        if may_look_up(relative):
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
