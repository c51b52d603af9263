#pragma once
// Console line of the shared log: "HH:mm:ss.S", two blanks, the message, a line break; each line
// of a message of several lines is written so.

#include "foundation/logging/log_hub.h"

#include <QDateTime>

class Clock;

class MyColoredLoggerFormatter {
public:
    static QString fmt(const LogEntry& entry, const QDateTime& now);
    // The formatter installed on the shared log: formats with the clock's local time at each
    // line; the clock outlives the log.
    static LogHub::Formatter formatter(const Clock& clock);
};
