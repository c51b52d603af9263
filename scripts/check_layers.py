#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer it may not know.

Dependencies run one way: foundation <- core <- data <- kit <- presentation <- di <- main, with engine
beside foundation, v2ray_desktop and windows_app_inspector beside data (knowing only foundation
and engine, and v2ray_desktop the Qt-free platform code it binds), every layer may bind
the Qt-free platform code (its Windows files do), and platform/win32 knowing no Qt at all. The kit
(presentation/common_widgets) is a layer of its own: its widgets know no state holder, route or
screen of presentation, only what they are handed. Tests may include their own layer and what it
may include; tests/support serves every suite.

Inside presentation the folders run one way too: the state holders (bloc/) <- navigation/,
side_panes/, context_menu/ and the window's holders (window_holders.*) <- screens/. A screen feature
(screens/<feature>/) includes its own folder and the widgets several features show
(screens/shared/), never another feature's folder; screens/shared/ includes no feature.

Usage: check_layers.py <source root>
"""

import posixpath
import re
import sys
from pathlib import Path

import source_check

# Include namespaces ("<name>/...") each layer may use, besides headers of its own folder.
BASE = {"foundation"}
ALLOWED = {
    "foundation": BASE | {"platform"},
    "engine": {"engine"},
    "platform": {"platform"},
    "v2ray_desktop": BASE | {"engine", "platform", "v2ray_desktop"},
    "windows_app_inspector": BASE | {"engine", "windows_app_inspector"},
    "core": BASE | {"engine", "platform", "core"},
    "data": BASE | {"engine", "platform", "core", "data", "v2ray_desktop", "windows_app_inspector"},
    "kit": BASE | {"engine", "platform", "core", "data", "kit"},
    "presentation": BASE | {"engine", "platform", "core", "data", "v2ray_desktop", "windows_app_inspector", "kit", "presentation"},
    "di": BASE | {"engine", "platform", "core", "data", "v2ray_desktop", "windows_app_inspector", "kit", "presentation", "di"},
    "main": BASE | {"engine", "di"},
    "host": {"engine", "host", "platform", "plugins"},
    "plugins": {"engine", "platform", "plugins"},
    # The plugin tests drive a native plugin through the application's channel wrapper.
    "plugin_tests": BASE | {"engine", "core", "data", "windows_app_inspector", "plugins"},
}
NAMESPACES = set(ALLOWED) - {"main", "plugin_tests"}

# Where each folder of the tree belongs; the first matching prefix wins.
FOLDERS = [
    ("app/src/main.cpp", "main"),
    ("app/src/core/", "core"),
    ("app/src/data/", "data"),
    ("app/src/presentation/common_widgets/", "kit"),
    ("app/src/presentation/", "presentation"),
    ("app/src/di/", "di"),
    ("foundation/", "foundation"),
    ("engine/", "engine"),
    ("platform/", "platform"),
    ("v2ray_desktop/", "v2ray_desktop"),
    ("windows_app_inspector/", "windows_app_inspector"),
    ("host/", "host"),
    ("tests/host/", "host"),
    ("plugins/", "plugins"),
    ("tests/foundation/", "foundation"),
    ("tests/engine/", "engine"),
    ("tests/core/", "core"),
    ("tests/data/", "data"),
    ("tests/tunnel/", "v2ray_desktop"),
    ("tests/presentation/", "presentation"),
    ("tests/di/", "di"),
    ("tests/plugins/", "plugin_tests"),
    ("tests/e2e/", "engine"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')

# Include folders that sit inside another layer's namespace: "presentation/common_widgets/..." is
# the kit's, the rest of "presentation/..." is presentation's.
NESTED = [("presentation/common_widgets/", "kit")]


# Inside presentation: each part and the parts it may include, besides itself.
HOLDERS = {"bloc"}
MIDDLE = HOLDERS | {"navigation", "side_panes", "context_menu", "window_holders"}
PRESENTATION_ALLOWED = {
    "bloc": HOLDERS,
    "navigation": HOLDERS,
    "side_panes": HOLDERS,
    "context_menu": HOLDERS,
    "window_holders": HOLDERS,
    "screens/shared": MIDDLE,
}
SCREENS_ALLOWED = MIDDLE | {"screens/shared"}


def presentation_part(name):
    """The part of presentation a path below presentation/ belongs to: "bloc", "navigation",
    "screens/<feature>" (a file right in screens/ is a feature of its own name), ..."""
    parts = name.split("/")
    if parts[0] == "screens" and len(parts) > 1:
        return "screens/" + parts[1].split(".", 1)[0]
    return parts[0].split(".", 1)[0]


def presentation_finding(relative, name, written):
    """Why the presentation file at relative may not include presentation's name (written so in
    the file), or None."""
    source = presentation_part(relative.removeprefix("app/src/presentation/"))
    target = presentation_part(name.removeprefix("presentation/"))
    if source == target:
        return None
    allowed = PRESENTATION_ALLOWED.get(source, SCREENS_ALLOWED if source.startswith("screens/") else None)
    if allowed is None or target in allowed:
        return None
    return f'{source} may not include "{written}"'


def layer_of(relative):
    for prefix, layer in FOLDERS:
        if relative == prefix or relative.startswith(prefix):
            return layer
    return None


def violations(root):
    found = []
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(root).as_posix()
        if relative.startswith("build") or "/fixtures/" in relative:
            continue
        layer = layer_of(relative)
        if layer is None:
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, name = match.groups()
            if layer == "platform" and bracket == "<" and re.match(r"Q[A-Za-z]|qcoro", name):
                found.append(f"{relative}:{number}: platform/win32 knows no Qt: <{name}>")
                continue
            if bracket != '"':
                continue
            if name.startswith("../"):
                # A path from the file's own folder reaches a layer as surely as its namespace.
                namespace = layer_of(posixpath.normpath(posixpath.join(posixpath.dirname(relative), name)))
            else:
                namespace = next((nested for prefix, nested in NESTED if name.startswith(prefix)), name.split("/", 1)[0])
            if "/" not in name or namespace not in NAMESPACES:
                continue  # a header beside the file, or a test fixture
            if namespace not in ALLOWED[layer]:
                found.append(f'{relative}:{number}: {layer} may not include "{name}"')
            elif layer == "presentation" and namespace == "presentation" and relative.startswith("app/src/presentation/"):
                target = name if not name.startswith("../") else posixpath.normpath(
                    posixpath.join(posixpath.dirname(relative), name)).removeprefix("app/src/")
                finding = presentation_finding(relative, target, name)
                if finding:
                    found.append(f"{relative}:{number}: {finding}")
    return found


if __name__ == "__main__":
    sys.exit(source_check.run(__doc__, violations, "include(s) point against the direction of the layers",
                              "every include follows the direction of the layers"))
