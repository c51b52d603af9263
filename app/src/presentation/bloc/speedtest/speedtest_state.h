#pragma once
// The speed test and the configuration check as the settings panes show them. No value equality:
// every emit reaches the listeners. A field is changed by copying the state and setting it.

#include "data/models/config_model.h"

#include <QList>

#include <optional>

struct SpeedtestState {
    static constexpr bool kValueEquality = false;

    bool isAddressError = false;          // the messenger handle is not valid
    bool shouldToggleVpn = false;         // this holder connected the tunnel and takes it down
    int totalProgress = 0;                // 0..100 of the whole test or check; 100 = finished
    int downloadTimeMs = 0;               // of the last completed download
    double downloadSpeed = 0.0;           // Mbit/s of the last completed download
    bool isSpeedtestError = false;
    bool isConfigCheckError = false;
    bool isAddLogs = true;                // the reports carry the application log
    bool isCheckConfigPaused = false;     // paused or cancelled
    int checkedConfigNumber = 0;          // position of the test configuration being tried
    QList<ConfigModel> testConfigList;    // the default configuration, then the backend's
    int currentConfigCheckProgress = 0;   // 0..100 of the current download
    std::optional<ConfigModel> bestConfig;
    std::optional<double> bestSpeed;      // the fastest download of this check so far
    // A speed test or a configuration check is running (it has taken the tunnel over). The home
    // screen holds back its connection popups only while this is set.
    bool isRunning = false;
    // A paused or cancelled check is still winding down (its wait, its download or its
    // disconnect has not ended yet); no new run starts until it has.
    bool isCheckStopping = false;

    // The "default" entry: the server's ordinary configuration.
    static ConfigModel defaultConfig()
    {
        ConfigModel c;
        c.testName = QStringLiteral("default");
        return c;
    }
    bool isDefaultConfigUsed() const { return bestConfig && bestConfig->testName == QStringLiteral("default"); }
};
