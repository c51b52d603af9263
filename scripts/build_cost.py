#!/usr/bin/env python3
"""The cost of a build from its .ninja_log: the sum of its job times, the heaviest jobs, and the
sum per target and per kind of job.

    scripts/build_cost.py build/.ninja_log [--top N]

Measure a clean build with the compiler cache off, so every job really runs:

    rm -rf build && cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      && CCACHE_DISABLE=1 nice cmake --build build -j3

Each output counts once (its last run in the log); the outputs of one job (a command that writes
several files) count as one job. Job times are wall times, so a machine busy with other work
inflates them: compare the sum of the heaviest jobs of two builds made under a like load.
"""

import argparse
import collections
import re
import sys


def read_jobs(path):
    """The jobs of the log as (seconds, first output); the last run of each output counts."""
    runs = {}
    with open(path, encoding="utf-8") as log:
        for line in log:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 5:
                continue
            start, end, _mtime, output, command_hash = fields[:5]
            runs[output] = (int(start), int(end), command_hash)
    jobs = {}
    for output, (start, end, command_hash) in runs.items():
        jobs.setdefault((start, end, command_hash), output)
    return [((end - start) / 1000.0, output) for (start, end, _), output in jobs.items()]


def target_of(output):
    match = re.search(r"CMakeFiles/([^/]+)\.dir/", output)
    if match:
        return match.group(1)
    match = re.search(r"([^/]+)_autogen/", output)
    if match:
        return match.group(1)
    return output.rsplit("/", 1)[-1]


def kind_of(output):
    if output.endswith(".pch"):
        return "precompiled header"
    if "_autogen/" in output:
        return "moc and rcc (autogen)"
    if output.endswith(".o") and "_autogen/" not in output:
        return "compile"
    if re.search(r"(\.so|\.a|_tests|_bench|\.dll|\.exe)$", output) or "." not in output.rsplit("/", 1)[-1]:
        return "link or archive"
    return "other"


def minutes(seconds):
    return f"{seconds / 60:7.2f} min"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("log", help="the build folder's .ninja_log")
    parser.add_argument("--top", type=int, default=25, help="how many of the heaviest jobs to list")
    args = parser.parse_args()

    jobs = sorted(read_jobs(args.log), reverse=True)
    if not jobs:
        sys.exit(f"{args.log}: no jobs")
    total = sum(seconds for seconds, _ in jobs)
    print(f"jobs: {len(jobs)}")
    print(f"sum of job times: {minutes(total)}")
    print(f"sum of the 50 heaviest jobs: {minutes(sum(s for s, _ in jobs[:50]))}")

    print("\nper kind:")
    per_kind = collections.Counter()
    for seconds, output in jobs:
        per_kind[kind_of(output)] += seconds
    for kind, seconds in per_kind.most_common():
        print(f"  {minutes(seconds)}  {kind}")

    print("\nper target:")
    per_target = collections.Counter()
    count = collections.Counter()
    for seconds, output in jobs:
        per_target[target_of(output)] += seconds
        count[target_of(output)] += 1
    for target, seconds in per_target.most_common(20):
        print(f"  {minutes(seconds)}  {target} ({count[target]} jobs)")

    print(f"\nthe {args.top} heaviest jobs:")
    for seconds, output in jobs[: args.top]:
        print(f"  {seconds:7.1f} s  {output}")


if __name__ == "__main__":
    main()
