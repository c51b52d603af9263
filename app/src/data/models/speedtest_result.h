#pragma once
// One event of the download speed test: the progress, and on the final event (progress 100)
// the elapsed time and the speed.

#include <optional>

struct SpeedtestResult {
    int progress = 0;                // percent, 0..100
    std::optional<int> elapsedMs;    // final event only
    std::optional<double> speedMbps; // final event only; 1 megabit = 1,048,576 bits

    bool operator==(const SpeedtestResult&) const = default;
};
