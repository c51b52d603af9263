#pragma once
// The network-error record. Every emit is a new record (no value equality). copyWith keeps each
// field that is not given, so timeShownError, once set, is never cleared.

#include <QDateTime>

#include <optional>

struct NetworkErrorState {
    static constexpr bool kValueEquality = false;

    bool hasNetwork = true;        // result of the last network check
    bool shouldUpdateData = false; // data must be reloaded because the network was lost
    bool isShowing = false;        // the no-internet popup is open
    std::optional<QDateTime> timeShownError; // when the popup was last opened

    struct Changes {
        std::optional<bool> hasNetwork;
        std::optional<bool> shouldUpdateData;
        std::optional<bool> isShowing;
        std::optional<QDateTime> timeShownError;
    };
    NetworkErrorState copyWith(const Changes& c) const
    {
        NetworkErrorState next = *this;
        if (c.hasNetwork)
            next.hasNetwork = *c.hasNetwork;
        if (c.shouldUpdateData)
            next.shouldUpdateData = *c.shouldUpdateData;
        if (c.isShowing)
            next.isShowing = *c.isShowing;
        if (c.timeShownError)
            next.timeShownError = c.timeShownError;
        return next;
    }
};
