#!/usr/bin/env python3
"""What the run command builds for the demo (the target demo_client): the client, its plugins, its
web view module and the two stand-ins it runs against, and nothing of the test suites or the
benchmarks, which the test command builds.

    demo_client_inputs.py <source folder> <build folder>
"""
import os
import subprocess
import sys


def main():
    source, build = (os.path.realpath(p) for p in sys.argv[1:3])
    listed = subprocess.run(["ninja", "-C", build, "-t", "inputs", "demo_client"], capture_output=True, text=True)
    if listed.returncode != 0:
        print(f"ninja knows no demo_client: {listed.stdout}{listed.stderr}")
        return 1
    inputs = {os.path.realpath(os.path.join(build, line)) for line in listed.stdout.splitlines() if line}

    def under(path, *folders):
        return any(path.startswith(os.path.join(root, folder) + os.sep) for root in (source, build) for folder in folders)

    faults = []
    for path in sorted(inputs):
        if (under(path, "tests") and not under(path, os.path.join("tests", "support"))) or under(path, "bench"):
            faults.append(f"built for the run but part of the tests or benchmarks: {path}")
    for needed in ["host/main.cpp", "app/src/main.cpp", "app/src/presentation/screens/webview/module",
                   "plugins/v2ray_desktop_plugin", "plugins/windows_app_inspector_plugin",
                   "tests/support/standin_backend/main.cpp", "tests/support/fake_core/fake_core.cpp"]:
        wanted = os.path.join(source, needed)
        if not any(path == wanted or path.startswith(wanted + os.sep) for path in inputs):
            faults.append(f"not built for the run: {needed}")
    for fault in faults:
        print(fault)
    print(f"{len(inputs)} inputs, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
