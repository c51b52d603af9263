#pragma once
// Console line of the shared log: "HH:mm:ss.S", two blanks, the message, a line break; each line
// of a message of several lines is written so.

#include "foundation/logging/log_hub.h"

#include <QDateTime>

class MyColoredLoggerFormatter {
public:
    static QString fmt(const LogEntry& entry, const QDateTime& now);
    // The formatter installed on the shared log: formats with the current local time.
    static LogHub::Formatter formatter();
};
