#!/usr/bin/env python3
"""Runs a source check (scripts/check_layers.py, scripts/check_lookups.py) on small trees of one
file each (with, for the look-ups, the small route table below) and compares what it reports with
the cases of its table.

Usage: check_cases.py layers|lookups <the check's script>
"""

import subprocess
import sys
import tempfile
from pathlib import Path

KIT_FILE = "app/src/presentation/common_widgets/buttons/some_button.cpp"
HOLDER_FILE = "app/src/presentation/bloc/vpn/vpn_cubit.cpp"
NAVIGATION_FILE = "app/src/presentation/navigation/purchase_flow.cpp"
SCREEN_FILE = "app/src/presentation/screens/home/home_screen.cpp"
SHARED_FILE = "app/src/presentation/screens/shared/popups/rating_popup.cpp"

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
    # Inside presentation: holders <- navigation, side panes <- screens; features meet in screens/shared.
    ("holder_reaches_a_screen", HOLDER_FILE, '#include "presentation/screens/home/home_screen.h"',
     f'{HOLDER_FILE}:1: bloc may not include "presentation/screens/home/home_screen.h"'),
    ("holder_reaches_navigation", HOLDER_FILE, '#include "presentation/navigation/leave_page.h"',
     f'{HOLDER_FILE}:1: bloc may not include "presentation/navigation/leave_page.h"'),
    ("navigation_reaches_a_screen", NAVIGATION_FILE, '#include "presentation/screens/subscription/tos_popup.h"',
     f'{NAVIGATION_FILE}:1: navigation may not include "presentation/screens/subscription/tos_popup.h"'),
    ("navigation_reaches_the_shared_widgets", NAVIGATION_FILE, '#include "presentation/screens/shared/popups/rating_popup.h"',
     f'{NAVIGATION_FILE}:1: navigation may not include "presentation/screens/shared/popups/rating_popup.h"'),
    ("side_pane_reaches_a_screen", "app/src/presentation/side_panes/side_pane_registry.cpp",
     '#include "presentation/screens/settings/settings_screen.h"',
     'app/src/presentation/side_panes/side_pane_registry.cpp:1: side_panes may not include "presentation/screens/settings/settings_screen.h"'),
    ("feature_reaches_another_feature", SCREEN_FILE, '#include "presentation/screens/quests/quests_screen.h"',
     f'{SCREEN_FILE}:1: screens/home may not include "presentation/screens/quests/quests_screen.h"'),
    ("feature_reaches_another_feature_by_a_relative_path", SCREEN_FILE, '#include "../quests/quests_screen.h"',
     f'{SCREEN_FILE}:1: screens/home may not include "../quests/quests_screen.h"'),
    ("feature_reaches_a_file_right_in_screens", SCREEN_FILE, '#include "presentation/screens/support_panes.h"',
     f'{SCREEN_FILE}:1: screens/home may not include "presentation/screens/support_panes.h"'),
    ("shared_widgets_reach_a_feature", SHARED_FILE, '#include "presentation/screens/home/home_screen.h"',
     f'{SHARED_FILE}:1: screens/shared may not include "presentation/screens/home/home_screen.h"'),
    ("feature_uses_its_own_folder", SCREEN_FILE, '#include "presentation/screens/home/widgets/server_list/server_list_container.h"', None),
    ("feature_uses_the_shared_widgets", SCREEN_FILE, '#include "presentation/screens/shared/popups/rating_popup.h"', None),
    ("feature_uses_navigation_and_side_panes", SCREEN_FILE, '#include "presentation/side_panes/adaptive_screen_container.h"', None),
    ("shared_widgets_use_navigation", SHARED_FILE, '#include "presentation/navigation/subscription_navigation.h"', None),
    ("navigation_uses_a_holder", NAVIGATION_FILE, '#include "presentation/bloc/purchase/purchase_cubit.h"', None),
    ("root_builds_a_screen", "app/src/di/app_router.cpp", '#include "presentation/screens/home/home_screen.h"', None),
]

# The pages a look-up case's tree has: the router builds the home page through a builder of the
# composition root, the sign-in page, the FAQ through a function and the promo-code page by a name
# without "screen"; the root makes the rating popup outside the route table.
ROUTED_PAGES = {
    "app/src/di/app_router.cpp": "c.routes = {\n"
                                 "    PageRoute{\"/home\", [](const RouteState&) { return makeHomeScreen(); }},\n"
                                 "    PageRoute{\"/auth\", [](const RouteState&) -> QWidget* { return AuthScreen::make(log); }},\n"
                                 "    PageRoute{\"/faq\", [](const RouteState&) { return faqPage(cubit); }},\n"
                                 "    PageRoute{\"/promocode\", [](const RouteState&) -> QWidget* { return PromoCodePage::page(); }},\n"
                                 "};",
    "app/src/di/window_home_holders.cpp": "QWidget* makeHomeScreen()\n{\n    return new HomeScreen(deps);\n}",
    "app/src/di/locator_platform.cpp": "registerAboutUsPane([] { return new RatingPopup(holders); });",
    "app/src/presentation/screens/home/home_screen.h": "class HomeScreen : public QWidget {\n};",
    "app/src/presentation/screens/auth/screen_auth.h": "class AuthScreen : public QWidget {\n};",
    "app/src/presentation/screens/faq/faq_screen.h": "QWidget* faqPage(std::shared_ptr<FAQCubit> cubit);",
    "app/src/presentation/screens/promocode/promo_code_page.h": "class PromoCodePage : public QWidget {\n};",
    "app/src/presentation/screens/shared/popups/rating_popup.h": "class RatingPopup : public QWidget {\n};",
}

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
    ("popup_reads_the_root_navigator", POPUP_FILE, "if (Router* router = NavigatorKey::root().router())",
     f"{POPUP_FILE}:1: looks up the root navigator (NavigatorKey::root()): hand it in"),
    ("core_reads_the_root_navigator", "app/src/core/config/focus/focus_service.cpp",
     "Router* router = NavigatorKey :: root ().router();",
     "app/src/core/config/focus/focus_service.cpp:1: looks up the root navigator (NavigatorKey :: root ()): hand it in"),
    ("holder_reads_the_clock", HOLDER_FILE, "const qint64 now = Clock::current().nowMs();",
     f"{HOLDER_FILE}:1: looks up the process's clock (Clock::current()): hand it in"),
    ("kit_reads_the_clock", KIT_FILE, "Clock::current().after(duration, bar, [bar] { bar->deleteLater(); });",
     f"{KIT_FILE}:1: looks up the process's clock (Clock::current()): hand it in"),
    ("storage_reads_the_clock", "app/src/data/datasource/local/prefs/vpn_storage.cpp", "prefs->setInt(key, Clock::current().nowMs());",
     "app/src/data/datasource/local/prefs/vpn_storage.cpp:1: looks up the process's clock (Clock::current()): hand it in"),
    ("popup_takes_the_subscription_hook", POPUP_FILE, "runDetached(SubscriptionNavigation::goToSubscription(plan));",
     f"{POPUP_FILE}:1: looks up the subscription route hook (SubscriptionNavigation::goToSubscription(): hand it in"),
    ("row_takes_the_hook_as_a_road", "app/src/presentation/screens/settings/settings_items.cpp",
     "const GoToSubscription go = SubscriptionNavigation::road();",
     "app/src/presentation/screens/settings/settings_items.cpp:1: looks up the subscription route hook (SubscriptionNavigation::road(): hand it in"),
    ("screen_hands_on_the_hook", SCREEN_FILE, "return new UnlockAdsBlockPopup(panes, popups, SubscriptionNavigation::road());", None),
    ("root_installs_the_hook", "app/src/di/app_router.cpp", "SubscriptionNavigation::setRoute(goToSubscription);", None),
    ("screen_reads_the_root_navigator", SCREEN_FILE, "if (Router* router = NavigatorKey::root().router())", None),
    ("screen_reads_the_clock", SCREEN_FILE, "limit_ = Clock::current().after(timings().splashLimit, this, [] {});", None),
    ("root_reads_the_clock", "app/src/di/locator_holders.cpp", "Clock& clock = Clock::current();", None),
    ("a_comment_names_the_clock", POPUP_FILE, "// frames are timed on the clock (not Clock::current())", None),
    ("a_holder_takes_its_own_key", HOLDER_FILE, "NavigatorKey key; Navigator navigator(key);", None),
    ("screen_reads_a_holder", SCREEN_FILE, "auto vpn = readHolder<VpnCubit>();", None),
    ("screen_named_first_reads_a_holder", "app/src/presentation/screens/auth/screen_auth.cpp",
     "auto auth = readHolder<AuthCubit>();", None),
    ("root_asks_the_locator", "app/src/di/app_router.cpp", "sl.get<LogHub>();", None),
    # A screen is what the router builds, whatever its file is named.
    ("a_page_the_router_builds_by_another_name_reads_a_holder", "app/src/presentation/screens/promocode/promo_code_page.cpp",
     "auto promo = readHolder<PromocodeCubit>();", None),
    ("a_page_function_reads_a_holder", "app/src/presentation/screens/faq/faq_screen.cpp", "auto faq = findHolder<FAQCubit>();", None),
    ("a_part_named_screen_reads_the_clock", "app/src/presentation/screens/auth/widgets/auth_token_enter_screen.cpp",
     "block_ = new TokenFieldBlock(cubit_, Clock::current());",
     "app/src/presentation/screens/auth/widgets/auth_token_enter_screen.cpp:1: looks up the process's clock (Clock::current()): hand it in"),
    ("a_part_named_screen_reads_the_root_navigator", "app/src/presentation/screens/auth/widgets/auth_email_enter_screen.cpp",
     "if (Router* router = NavigatorKey::root().router())",
     "app/src/presentation/screens/auth/widgets/auth_email_enter_screen.cpp:1: looks up the root navigator (NavigatorKey::root()): hand it in"),
    ("a_popup_the_root_makes_outside_the_route_table_reads_a_holder", SHARED_FILE, "auto rating = readHolder<RatingCubit>();",
     f"{SHARED_FILE}:1: looks up the window's holders (readHolder<): hand it in"),
    ("a_comment_names_a_look_up", POPUP_FILE, "// once read with readHolder<VpnCubit>() by the screen", None),
    ("a_text_names_the_locator", POPUP_FILE, 'log.error(QStringLiteral("sl.get failed"));', None),
    ("a_word_ending_in_sl", POPUP_FILE, "const QString url = ssl.toString();", None),
]

TABLES = {"layers": LAYER_CASES, "lookups": LOOKUP_CASES}
TREES = {"layers": {}, "lookups": ROUTED_PAGES}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in TABLES:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    cases = TABLES[sys.argv[1]]
    check = sys.argv[2]
    failures = []
    tree = TREES[sys.argv[1]]
    for name, file, line, finding in cases:
        with tempfile.TemporaryDirectory() as root:
            for other, text in tree.items():
                (Path(root) / other).parent.mkdir(parents=True, exist_ok=True)
                (Path(root) / other).write_text(text + "\n", encoding="utf-8")
            path = Path(root) / file
            path.parent.mkdir(parents=True, exist_ok=True)
            with path.open("a", encoding="utf-8") as out:  # after the tree's text when it has this file
                out.write(line + "\n")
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
