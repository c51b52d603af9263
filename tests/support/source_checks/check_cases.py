#!/usr/bin/env python3
"""Runs a source check (scripts/check_layers.py, scripts/check_lookups.py) on small trees of one
file each and compares what it reports with the cases of its table.

Usage: check_cases.py layers|lookups <the check's script>
"""

import subprocess
import sys
import tempfile
from pathlib import Path

KIT_FILE = "app/src/presentation/common_widgets/buttons/some_button.cpp"

# (name, file, line, finding the check prints, or None when the line is allowed)
LAYER_CASES = [
    ("kit_reaches_a_holder", KIT_FILE, '#include "presentation/bloc/vpn/vpn_cubit.h"',
     f'{KIT_FILE}:1: kit may not include "presentation/bloc/vpn/vpn_cubit.h"'),
    ("kit_reaches_a_screen", KIT_FILE, '#include "presentation/screens/subscription/tos_popup.h"',
     f'{KIT_FILE}:1: kit may not include "presentation/screens/subscription/tos_popup.h"'),
    ("kit_reaches_navigation", KIT_FILE, '#include "presentation/navigation/purchase_flow.h"',
     f'{KIT_FILE}:1: kit may not include "presentation/navigation/purchase_flow.h"'),
    ("kit_reaches_the_window_holders", KIT_FILE, '#include "presentation/window_holders.h"',
     f'{KIT_FILE}:1: kit may not include "presentation/window_holders.h"'),
    ("kit_reaches_a_holder_by_a_relative_path", KIT_FILE, '#include "../../bloc/vpn/vpn_cubit.h"',
     f'{KIT_FILE}:1: kit may not include "../../bloc/vpn/vpn_cubit.h"'),
    ("data_reaches_the_kit", "app/src/data/models/some_model.cpp", '#include "presentation/common_widgets/buttons/button_main.h"',
     'app/src/data/models/some_model.cpp:1: data may not include "presentation/common_widgets/buttons/button_main.h"'),
    ("kit_uses_the_kit", KIT_FILE, '#include "presentation/common_widgets/buttons/button_main.h"', None),
    ("kit_uses_core", KIT_FILE, '#include "core/config/theme/current_theme.h"', None),
    ("kit_uses_data", KIT_FILE, '#include "data/models/notification_model.h"', None),
    ("screen_uses_the_kit", "app/src/presentation/screens/home/home_screen.cpp",
     '#include "presentation/common_widgets/buttons/button_main.h"', None),
    ("screen_uses_a_holder", "app/src/presentation/screens/home/home_screen.cpp", '#include "presentation/bloc/vpn/vpn_cubit.h"', None),
    ("root_uses_the_kit", "app/src/di/bloc_providers.cpp", '#include "presentation/common_widgets/popups/snack_bar.h"', None),
]

SCREEN_FILE = "app/src/presentation/screens/home/home_screen.cpp"
POPUP_FILE = "app/src/presentation/screens/home/widgets/server_extended_list_popup.cpp"
LOOKUP_CASES = [
    ("popup_reads_a_holder", POPUP_FILE, "auto vpn = readHolder<VpnCubit>();",
     f"{POPUP_FILE}:1: looks up the window's holders (readHolder<): hand it in"),
    ("popup_falls_back_to_a_holder", POPUP_FILE, "panes_ = panes ? panes : findHolder<AdaptiveScreenCubit>().get();",
     f"{POPUP_FILE}:1: looks up the window's holders (findHolder<): hand it in"),
    ("kit_asks_the_locator", KIT_FILE, "if (auto host = sl.find<PopupHost>())",
     f"{KIT_FILE}:1: looks up the service locator (sl.find): hand it in"),
    ("repository_takes_the_shared_log", "app/src/data/repositories/popup_repository.cpp",
     "OnFailure::logged(LogHub::shared(), where);",
     "app/src/data/repositories/popup_repository.cpp:1: looks up the process's shared log (LogHub::shared(): hand it in"),
    ("holder_reaches_the_registry", "app/src/presentation/bloc/vpn/vpn_cubit.cpp", "ServiceLocator* h = windowHolders();",
     "app/src/presentation/bloc/vpn/vpn_cubit.cpp:1: looks up the window's holders (windowHolders()): hand it in"),
    ("screen_reads_a_holder", SCREEN_FILE, "auto vpn = readHolder<VpnCubit>();", None),
    ("screen_named_first_reads_a_holder", "app/src/presentation/screens/auth/screen_auth.cpp",
     "auto auth = readHolder<AuthCubit>();", None),
    ("root_asks_the_locator", "app/src/di/app_router.cpp", "sl.get<LogHub>();", None),
    ("a_comment_names_a_look_up", POPUP_FILE, "// once read with readHolder<VpnCubit>() by the screen", None),
    ("a_text_names_the_locator", POPUP_FILE, 'log.error(QStringLiteral("sl.get failed"));', None),
    ("a_word_ending_in_sl", POPUP_FILE, "const QString url = ssl.toString();", None),
]

TABLES = {"layers": LAYER_CASES, "lookups": LOOKUP_CASES}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in TABLES:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    cases = TABLES[sys.argv[1]]
    check = sys.argv[2]
    failures = []
    for name, file, line, finding in cases:
        with tempfile.TemporaryDirectory() as root:
            path = Path(root) / file
            path.parent.mkdir(parents=True)
            path.write_text(line + "\n", encoding="utf-8")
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
    print(f"{len(cases) - len(failures)} of {len(cases)} cases as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
