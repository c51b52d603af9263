#pragma once
// Every delay, timeout and period of the client, in one place, so tests can shorten them.
// Code reads timings().<name> at the moment it starts the wait; tests assign new values
// (and restore them with Timings::reset()).

#include <chrono>

struct Timings {
    using ms = std::chrono::milliseconds;

    // Shared HTTP client
    ms httpConnectTimeout{15'000};
    ms httpReceiveTimeout{15'000};
    ms httpSendTimeout{15'000};

    // API-domain choice
    ms healthCheckProbeTimeout{5'000};
    ms domainRaceTimeout{1'500};
    ms domainSwitchRaceTimeout{3'000};
    ms domainSwitchLock{180'000};
    ms sheetDownloadTimeout{10'000};

    // Downloads that stall or have no length end after this much silence
    ms downloadStallTimeout{30'000};

    // Server icons fetched from the backend's addresses
    ms iconDownloadTimeout{15'000};

    // Crash reporting
    ms crashReportTimeout{15'000};

    // Connection
    ms sessionTick{1'000};
    ms connectCountCheck{30'000};
    ms ratingCheckAfterConnect{40'000};
    ms restartPause{2'000};
    ms reattachAfterFirstFrame{1'000};
    ms statusCheckAfterStart{1};
    ms hostLookupTimeout{5'000}; // system name lookups (DNS servers given by name)
    ms connectThrottle{2'000};
    ms noInternetPopupThrottle{10'000};

    // Subscription and account
    ms subscriptionDeviceCheck{60'000};
    ms trafficRefresh{60'000};
    ms paymentStatusPoll{2'000};
    ms paymentStatusGiveUp{180'000};
    ms purchaseSuccessFlag{2'000};  // how long the "paid" flag stays raised
    ms purchaseResetDelay{300};     // after leaving the subscription or traffic page
    ms signInResendTick{1'000};
    ms signInCodePause{500}; // before the sign-in code is read, so a paste can fill the boxes
    ms parentAccountPoll{5'000};
    ms countdownTick{1'000};

    // Support chat
    ms chatReconnect{2'000};
    ms chatFirstScrollSettle{1'500}; // the loading cover stays this long after the first jump to the end
    ms chatScrollAnimation{300};

    // Speed test and configuration check
    ms speedTestSettle{6'000};

    // System tools (netsh, taskkill, tasklist, reg) that do not exit are killed after this
    ms systemToolTimeout{30'000};
    // How long a killed child process (a system tool, the tunnel core at exit) is waited for
    ms killedProcessExit{2'000};

    // Kit animations: one turn of a loading spinner
    ms spinnerTurn{1'400};
    // Kit animations: a switch's thumb moving to its new value (0: no movement)
    ms switchToggle{150};

    // Leaving the program: the most the exit routine waits for its clean-up
    ms exitCleanupCap{4'000};

    // UI
    ms splashLimit{10'000}; // the splash screen redirects by then whatever the domain race does
    ms tapOutsideUnfocus{200};
    // Floating snack bars: the about block's, and the developer tools' shorter ones
    ms snackBar{3'000};
    ms snackBarShort{2'000};
    ms themeChangeAnimation{200};
    ms storyDuration{10'000}; // each tip story of the story viewer
    ms friendCodePaneReset{1'000}; // after a friend's code: the subscription side pane's default block

    // Quests: the shortest daily roll, the pause between the wheel's stop and its prize, the
    // confetti's delay after a prize, a link challenge's claim after its page opened, the share check
    ms questsRollMinimum{3'000};
    ms questsStopPause{400};
    ms questsConfettiDelay{2'000};
    ms questsLinkClaimDelay{1'000};
    ms shareVerificationCheck{5'000};

    static void reset();
};

Timings& timings();
