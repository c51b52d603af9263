#include "foundation/logging/log_hub.h"

#include "foundation/core/clock.h"

#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {
LogHub* sharedLog = nullptr;
const QString kMask = QStringLiteral("****");
constexpr int kMinSecretLength = 4;
} // namespace

LogEntry LogEntry::make(QString kind, std::optional<QString> message)
{
    LogEntry e;
    e.time = Clock::current().now();
    e.kind = std::move(kind);
    e.message = std::move(message);
    return e;
}

QString LogEntry::formattedMessage() const
{
    QString text = message.value_or(QString());
    for (const QString* part : {&exception, &error, &stack}) {
        if (part->isEmpty())
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += *part;
    }
    return text;
}

LogHub::LogHub(Settings settings, QObject* parent)
    : QObject(parent), settings_(settings)
{
    formatter_ = [](const LogEntry& e) { return e.formattedMessage() + QLatin1Char('\n'); };
    sink_ = [](const QString& line) {
        const QByteArray bytes = line.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    };
}

void LogHub::debug(const QString& message) { log(LogEntry::make(LogKind::debug, message)); }
void LogHub::info(const QString& message) { log(LogEntry::make(LogKind::info, message)); }
void LogHub::warning(const QString& message) { log(LogEntry::make(LogKind::warning, message)); }

void LogHub::error(const QString& message, const QString& stack)
{
    LogEntry e = LogEntry::make(LogKind::error, message);
    e.stack = stack;
    log(std::move(e));
}

void LogHub::log(LogEntry entry)
{
    if (QThread::currentThread() != thread()) {
        // Entries from worker threads join the history on the log's own thread, in order.
        QMetaObject::invokeMethod(this, [this, entry = std::move(entry)]() mutable { log(std::move(entry)); }, Qt::QueuedConnection);
        return;
    }
    if (entry.message)
        entry.message = mask(*entry.message);
    entry.exception = mask(entry.exception);
    entry.error = mask(entry.error);
    entry.stack = mask(entry.stack);

    if (settings_.console && sink_)
        sink_(mask(formatter_(entry)));
    if (settings_.history) {
        history_.push_back(entry);
        while (int(history_.size()) > settings_.maxHistory)
            history_.pop_front();
    }
    Q_EMIT entryAdded(entry);
}

QList<LogEntry> LogHub::history() const { return QList<LogEntry>(history_.begin(), history_.end()); }
void LogHub::clearHistory() { history_.clear(); }

void LogHub::addSecret(const QString& secret)
{
    if (secret.size() < kMinSecretLength || secrets_.contains(secret))
        return;
    secrets_.append(secret);
    // Longer secrets first, so that a secret containing another is masked whole.
    std::sort(secrets_.begin(), secrets_.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

QString LogHub::mask(QString text) const
{
    for (const QString& s : secrets_)
        text.replace(s, kMask);
    return text;
}

void LogHub::setFormatter(Formatter formatter) { formatter_ = std::move(formatter); }
void LogHub::setConsoleSink(Sink sink) { sink_ = std::move(sink); }

LogHub* LogHub::shared() { return sharedLog; }
void LogHub::setShared(LogHub* log) { sharedLog = log; }
