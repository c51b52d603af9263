#!/usr/bin/env python3
"""Runs scripts/check_layers.py on small trees of one file each and compares what it reports.

Usage: check_layers_cases.py <check_layers.py>
"""

import subprocess
import sys
import tempfile
from pathlib import Path

KIT_FILE = "app/src/presentation/common_widgets/buttons/some_button.cpp"

# (name, file, include, finding the check prints, or None when the include is allowed)
CASES = [
    ("kit_reaches_a_holder", KIT_FILE, "presentation/bloc/vpn/vpn_cubit.h",
     f'{KIT_FILE}:1: kit may not include "presentation/bloc/vpn/vpn_cubit.h"'),
    ("kit_reaches_a_screen", KIT_FILE, "presentation/screens/subscription/tos_popup.h",
     f'{KIT_FILE}:1: kit may not include "presentation/screens/subscription/tos_popup.h"'),
    ("kit_reaches_navigation", KIT_FILE, "presentation/navigation/purchase_flow.h",
     f'{KIT_FILE}:1: kit may not include "presentation/navigation/purchase_flow.h"'),
    ("kit_reaches_the_window_holders", KIT_FILE, "presentation/window_holders.h",
     f'{KIT_FILE}:1: kit may not include "presentation/window_holders.h"'),
    ("kit_reaches_a_holder_by_a_relative_path", KIT_FILE, "../../bloc/vpn/vpn_cubit.h",
     f'{KIT_FILE}:1: kit may not include "../../bloc/vpn/vpn_cubit.h"'),
    ("data_reaches_the_kit", "app/src/data/models/some_model.cpp", "presentation/common_widgets/buttons/button_main.h",
     'app/src/data/models/some_model.cpp:1: data may not include "presentation/common_widgets/buttons/button_main.h"'),
    ("kit_uses_the_kit", KIT_FILE, "presentation/common_widgets/buttons/button_main.h", None),
    ("kit_uses_core", KIT_FILE, "core/config/theme/current_theme.h", None),
    ("kit_uses_data", KIT_FILE, "data/models/notification_model.h", None),
    ("screen_uses_the_kit", "app/src/presentation/screens/home/home_screen.cpp",
     "presentation/common_widgets/buttons/button_main.h", None),
    ("screen_uses_a_holder", "app/src/presentation/screens/home/home_screen.cpp", "presentation/bloc/vpn/vpn_cubit.h", None),
    ("root_uses_the_kit", "app/src/di/bloc_providers.cpp", "presentation/common_widgets/popups/snack_bar.h", None),
]


def main():
    check = sys.argv[1]
    failures = []
    for name, file, include, finding in CASES:
        with tempfile.TemporaryDirectory() as root:
            path = Path(root) / file
            path.parent.mkdir(parents=True)
            path.write_text(f'#include "{include}"\n', encoding="utf-8")
            run = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
        lines = run.stdout.splitlines()
        if finding is None:
            if run.returncode != 0:
                failures.append(f"{name}: reported an allowed include: {run.stdout.strip()}")
        elif run.returncode != 1 or finding not in lines:
            failures.append(f"{name}: expected exit 1 and the line\n    {finding}\n  got exit {run.returncode}:\n    "
                            + "\n    ".join(lines))
    for line in failures:
        print(line)
    print(f"{len(CASES) - len(failures)} of {len(CASES)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
