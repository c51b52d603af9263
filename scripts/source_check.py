"""What the source checks (check_layers.py, check_lookups.py) share: running one on a tree."""

import sys
from pathlib import Path


def run(doc, violations, failed, passed):
    """Prints each finding of violations(<source root>) and a summary; 1 when there are findings.

    failed: the summary after the number of findings; passed: the line when there are none."""
    if len(sys.argv) != 2:
        print(doc.strip().splitlines()[-1], file=sys.stderr)
        return 2
    found = violations(Path(sys.argv[1]))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} {failed}")
        return 1
    print(passed)
    return 0
