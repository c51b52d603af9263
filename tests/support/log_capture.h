#pragma once
// A LogHub for one test whose console lines are captured instead of printed.

#include "foundation/logging/log_hub.h"

#include <QStringList>

struct LogCapture {
    LogHub log;
    QStringList console;

    LogCapture()
    {
        log.setConsoleSink([this](const QString& line) { console << line; });
    }

    QStringList messages() const
    {
        QStringList out;
        for (const LogEntry& e : log.history())
            out << e.message.value_or(QString());
        return out;
    }

    // The messages of the error entries.
    QStringList errorLines() const
    {
        QStringList out;
        for (const LogEntry& e : log.history())
            if (e.kind == LogKind::error)
                out << e.message.value_or(QString());
        return out;
    }

    bool contains(const QString& text) const
    {
        for (const QString& m : messages())
            if (m.contains(text))
                return true;
        return false;
    }
};
