#pragma once
// The connection record the screens read. Value equality over every field.
//
// copyWith keeps each field that is not given, except sessionDuration, which always takes the
// value passed: a copy made without a duration has none. stopSessionTimer relies on this to clear
// it; the other consequence is that any change without a duration empties it, and the next tick
// of a running session timer counts on from zero.

#include <QString>

#include <chrono>
#include <optional>

enum class VpnStatus {
    disconnected, // no core runs (or none is known); left by connect
    connecting,   // checks and preparation of a connect, or the pause of a restart
    connected,    // a core process has been started or found running (no probe follows)
};

struct VpnState {
    static constexpr bool kValueEquality = true;
    using Duration = std::chrono::milliseconds;

    VpnStatus status = VpnStatus::disconnected;
    std::optional<QString> errorMessage; // the last failure that ended an attempt or a connection
    bool isServerError = false;          // an attempt or a connection ended with a failure
    bool isCheckCanConnectError = false; // a pre-connect step failed
    bool isTrafficBlocked = false;       // the kill switch blocks all traffic
    bool isTrafficLimitError = false;    // the period check failed on the traffic limit
    bool shouldReconnect = false;        // split-tunnelling lists changed while connected
    bool shouldSwitchToWhiteListServer = false; // the white-list probe passed
    // Set with each change to disconnected: true when a connected tunnel ended without the user
    // asking (the core exited or failed), false after a disconnect, a restart or a failed attempt.
    bool endedUnexpectedly = false;
    std::optional<Duration> sessionDuration;    // shown on the connect button

    bool operator==(const VpnState&) const = default;

    struct Changes {
        std::optional<VpnStatus> status;
        std::optional<QString> errorMessage;
        std::optional<bool> isServerError;
        std::optional<bool> isCheckCanConnectError;
        std::optional<bool> isTrafficBlocked;
        std::optional<bool> isTrafficLimitError;
        std::optional<bool> shouldReconnect;
        std::optional<bool> shouldSwitchToWhiteListServer;
        std::optional<bool> endedUnexpectedly;
        std::optional<Duration> sessionDuration;
    };
    VpnState copyWith(const Changes& c) const
    {
        VpnState n = *this;
        if (c.status)
            n.status = *c.status;
        if (c.errorMessage)
            n.errorMessage = c.errorMessage;
        if (c.isServerError)
            n.isServerError = *c.isServerError;
        if (c.isCheckCanConnectError)
            n.isCheckCanConnectError = *c.isCheckCanConnectError;
        if (c.isTrafficBlocked)
            n.isTrafficBlocked = *c.isTrafficBlocked;
        if (c.isTrafficLimitError)
            n.isTrafficLimitError = *c.isTrafficLimitError;
        if (c.shouldReconnect)
            n.shouldReconnect = *c.shouldReconnect;
        if (c.shouldSwitchToWhiteListServer)
            n.shouldSwitchToWhiteListServer = *c.shouldSwitchToWhiteListServer;
        if (c.endedUnexpectedly)
            n.endedUnexpectedly = *c.endedUnexpectedly;
        n.sessionDuration = c.sessionDuration;
        return n;
    }
};
