#!/usr/bin/env python3
"""The performance gate: runs the benchmarks on a finished build, prints their tables, and fails
when a figure crosses its regression line.

    scripts/check_performance.py [BUILD_DIR]      (default: $ZANTO_BUILD_DIR, else build/)

It runs build/bench/idle_bench (on a virtual X server of its own), build/bench/startup_bench
offscreen and, when xvfb-run is at hand, on a virtual X server, and build/bench/domain_race_bench
five times. The benchmarks keep their own, tighter goals and verdicts; the lines below sit well
above today's figures, so that a loaded or small machine does not cross them, and far below what
a real regression shows. Exit code 0 when no line is crossed, 1 when one is or a benchmark could
not run.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The regression lines, all in one place.
IDLE_CONNECTED_MAX_PERCENT = 4.0  # connected, window shown, and after the reconnects and every tab
IDLE_QUIET_MAX_PERCENT = 0.5      # disconnected, a focused field left alone, minimised, hidden
STARTUP_TIME_MAX_RATIO = 3.0      # start to home's first frame over the empty window's, offscreen ...
STARTUP_TIME_MAX_EXTRA_MS = 150   # ... and, for the line to be crossed, that many ms more than it too
STARTUP_MEMORY_MAX_RATIO = 2.5    # peak memory over the empty window's, on every platform
DOMAIN_RACE_RUNS = 5              # runs of the domain race ...
DOMAIN_RACE_MIN_RUNS_MET = 4      # ... in at least this many of which every scenario meets its goal

IDLE_LINES = [  # (the state's key in idle_bench's JSON, its line in % of one core)
    ("disconnected", IDLE_QUIET_MAX_PERCENT),
    ("search_focused", IDLE_QUIET_MAX_PERCENT),
    ("connected_shown", IDLE_CONNECTED_MAX_PERCENT),
    ("connected_after_reconnects", IDLE_CONNECTED_MAX_PERCENT),
    ("minimised", IDLE_QUIET_MAX_PERCENT),
    ("hidden", IDLE_QUIET_MAX_PERCENT),
]


class Gate:
    def __init__(self):
        self.checked = 0
        self.crossed = []

    def check(self, table, figure, value, line, unit, over):
        """Records one figure against its line; `over` says how far past the line it is, as text."""
        self.checked += 1
        if value > line:
            self.crossed.append(f"{table}: {figure} is {value:.2f}{unit}, {over(value - line)} over its line of {line:g}{unit}")

    def check_both(self, table, figure, ratio, ratio_line, extra_ms, ms_line):
        """Records one time against two lines, crossed only when it is past both: a ratio to a
        baseline and the milliseconds over that baseline."""
        self.checked += 1
        if ratio > ratio_line and extra_ms > ms_line:
            self.crossed.append(f"{table}: {figure} is {ratio:.2f}x and {extra_ms:+.0f} ms, over its lines of "
                                f"{ratio_line:g}x and {ms_line:g} ms")

    def fail(self, text):
        self.checked += 1
        self.crossed.append(text)


def run_bench(title, command, json_path, env=None):
    """Runs one benchmark with its output on ours; returns its JSON, or None when it failed."""
    print(f"\n=== {title}: {' '.join(command)}", flush=True)
    started = time.monotonic()
    result = subprocess.run(command + ["--json", json_path], env=env)
    print(f"=== {title}: {time.monotonic() - started:.0f} s", flush=True)
    if result.returncode != 0 or not os.path.exists(json_path):
        return None
    with open(json_path, encoding="utf-8") as f:
        return json.load(f)


def check_idle(gate, bench, work):
    if not shutil.which("Xvfb"):
        print("\nidle cost: NOT RUN, no virtual X server (Xvfb) on this machine (scripts/setup.sh installs it)")
        return
    table = run_bench("idle cost", [os.path.join(bench, "idle_bench")], os.path.join(work, "idle.json"))
    if table is None:
        gate.fail("idle cost: idle_bench did not finish")
        return
    states = {s["key"]: s for s in table["states"]}
    for key, line in IDLE_LINES:
        state = states.get(key)
        if state is None:
            gate.fail(f"idle cost: the state '{key}' is missing from the table")
            continue
        gate.check("idle cost", f"'{state['state']}'", state["cpu_percent"], line, " % of one core",
                   lambda d: f"{d:.2f} points")
    minimised = states.get("minimised")
    gate.checked += 1
    if minimised is not None and minimised.get("repainted") is True:
        gate.crossed.append(f"idle cost: '{minimised['state']}' repainted the window (any repaint while minimised crosses the line)")


def check_startup(gate, bench, work):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QT_QPA_PLATFORM"] = "offscreen"
    runs = [("start-up, offscreen", [os.path.join(bench, "startup_bench")], env, True)]
    if shutil.which("xvfb-run"):
        env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        runs.append(("start-up, virtual X server",
                     ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24", os.path.join(bench, "startup_bench")], env, False))
    else:
        print("\nstart-up on a virtual X server: NOT RUN, no xvfb-run on this machine")
    for i, (title, command, env, timed) in enumerate(runs):
        table = run_bench(title, command, os.path.join(work, f"startup{i}.json"), env)
        if table is None or "time_ratio" not in table:
            gate.fail(f"{title}: startup_bench did not measure both programs")
            continue
        ratio = lambda d: f"{d:.2f}x"
        if timed:
            # A fast machine starts the empty window in about 20 ms, and the client's fixed cost
            # alone (about 55 ms more) then reads as 3.7x, where a slower machine reads 2.2x: the
            # time crosses its line only when it is past the ratio and past the milliseconds.
            medians = [program["median_ms"] for program in table["programs"]]
            gate.check_both(title, "start to the home screen's first frame over the empty window's", table["time_ratio"],
                            STARTUP_TIME_MAX_RATIO, medians[0] - medians[1], STARTUP_TIME_MAX_EXTRA_MS)
        gate.check(title, "peak memory over the empty window's", table["memory_ratio"], STARTUP_MEMORY_MAX_RATIO, "x", ratio)


def check_domain_race(gate, bench, work):
    met_runs = {}  # scenario -> runs in which it met its goal
    finished = 0
    for run in range(DOMAIN_RACE_RUNS):
        table = run_bench(f"domain race, run {run + 1} of {DOMAIN_RACE_RUNS}", [os.path.join(bench, "domain_race_bench")],
                          os.path.join(work, f"domain_race{run}.json"))
        if table is None:
            continue
        finished += 1
        for scenario in table["scenarios"]:
            met_runs.setdefault(scenario["scenario"], 0)
            met_runs[scenario["scenario"]] += 1 if scenario["met"] else 0
    if finished < DOMAIN_RACE_MIN_RUNS_MET:
        gate.fail(f"domain race: only {finished} of {DOMAIN_RACE_RUNS} runs of domain_race_bench finished")
        return
    print(f"\ndomain race over {finished} runs: runs in which each scenario met its goal")
    for name, met in met_runs.items():
        print(f"  {name:<42} {met} of {finished}")
        gate.checked += 1
        if met < DOMAIN_RACE_MIN_RUNS_MET:
            gate.crossed.append(f"domain race: '{name}' met its goal in {met} of {finished} runs, "
                                f"{DOMAIN_RACE_MIN_RUNS_MET - met} short of its line of {DOMAIN_RACE_MIN_RUNS_MET} of {DOMAIN_RACE_RUNS}")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("ZANTO_BUILD_DIR", os.path.join(root, "build"))
    bench = os.path.join(build, "bench")
    for program in ("idle_bench", "startup_bench", "domain_race_bench"):
        if not os.access(os.path.join(bench, program), os.X_OK):
            print(f"check_performance: {os.path.join(bench, program)} is missing; build first (scripts/build.sh)")
            return 1
    started = time.monotonic()
    with open("/proc/loadavg", encoding="ascii") as f:
        load = f.read().split()[0]
    print(f"performance gate on {build} ({os.cpu_count()} cores, load {load}; other work on the machine raises the figures)")
    gate = Gate()
    with tempfile.TemporaryDirectory() as work:
        check_idle(gate, bench, work)
        check_startup(gate, bench, work)
        check_domain_race(gate, bench, work)
    print(f"\nperformance gate: {gate.checked} figures checked against their regression lines, {len(gate.crossed)} crossed, "
          f"in {time.monotonic() - started:.0f} s")
    for text in gate.crossed:
        print(f"  LINE CROSSED: {text}")
    return 1 if gate.crossed else 0


if __name__ == "__main__":
    sys.exit(main())
